#include "pigmora/linelist.h"
#include "core/text/encoding.h"
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/text/casefold.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace pigmora {

struct LineList::SplitState {
    std::size_t lineStart = 0;
    bool afterCr = false; // the last piece ended in CR: an LF opening the next is its partner
};

namespace {

// Reads are this large so that each piece is checked and split while it is
// still in the cache.
constexpr std::size_t kReadChunk = std::size_t(1) << 18;
// Line ends are 32-bit offsets into the text.
constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

// Finds the NUL unit that ends UTF-16 text arriving in pieces: an aligned
// pair of zero bytes.
class Utf16NulFinder {
public:
    // How many bytes of the piece the text takes when the NUL is in it (the
    // NUL included), or -1.
    std::ptrdiff_t textEnd(std::string_view piece)
    {
        if (piece.empty())
            return -1;
        std::size_t i = 0;
        // The first byte completes the unit begun in the last piece. If both halves are zero, the
        // text takes just this one byte of the piece; otherwise the scan starts at index 1 to stay
        // aligned with the units.
        if (oddByte_ >= 0) {
            if (oddByte_ == 0 && piece[0] == 0)
                return 1;
            i = 1;
        }
        for (; i + 1 < piece.size(); i += 2) {
            // Only aligned pairs count: in 41 00 00 42 the two zeros belong to different units and
            // end nothing.
            if (piece[i] == 0 && piece[i + 1] == 0)
                return std::ptrdiff_t(i + 2);
        }
        oddByte_ = i < piece.size() ? static_cast<unsigned char>(piece[i]) : -1;
        return -1;
    }

private:
    int oddByte_ = -1; // the first byte of a unit the next piece completes
};

// The first CR or LF at or after p, or end.
const char *findLineBreak(const char *p, const char *end)
{
#ifdef PIGMORA_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int breaks =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        // Bit k of the mask stands for byte k, so the lowest set bit is the first break.
        if (breaks != 0)
            return p + std::countr_zero(unsigned(breaks));
        p += 16;
    }
#endif
    // Handles the last bytes, fewer than 16, or the whole range where the vector loop is not
    // built.
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// The NUL that ends the text, if the piece holds it. 16 bytes at a time:
// where the C library looks a word at a time (WebAssembly), a fifth of the
// time of a load went here.
const char *findNul(const char *p, const char *end)
{
#ifdef PIGMORA_SSE2
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const int nuls =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), zero));
        if (nuls != 0)
            return p + std::countr_zero(unsigned(nuls));
        p += 16;
    }
#endif
    return static_cast<const char *>(std::memchr(p, 0, std::size_t(end - p)));
}

} // namespace

LineList::LineList(const LineList &other)
    : loadedLength_(other.loadedLength_), ends_(other.ends_), loadedCount_(other.loadedCount_),
      addedStart_(other.addedStart_), encoding_(other.encoding_), nulOffset_(other.nulOffset_),
      bytesAfterNul_(other.bytesAfterNul_)
{
    reserveText(other.size_);
    if (other.size_ > 0)
        std::memcpy(text_, other.text_, other.size_);
    size_ = other.size_;
}

LineList::LineList(LineList &&other) noexcept
    : text_(std::exchange(other.text_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      loadedLength_(std::exchange(other.loadedLength_, 0)), ends_(std::move(other.ends_)),
      loadedCount_(std::exchange(other.loadedCount_, 0)), addedStart_(std::exchange(other.addedStart_, 0)),
      encoding_(other.encoding_), nulOffset_(std::exchange(other.nulOffset_, -1)),
      bytesAfterNul_(std::exchange(other.bytesAfterNul_, -1))
{
}

LineList &LineList::operator=(LineList other) noexcept
{
    std::swap(text_, other.text_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(loadedLength_, other.loadedLength_);
    std::swap(ends_, other.ends_);
    std::swap(loadedCount_, other.loadedCount_);
    std::swap(addedStart_, other.addedStart_);
    std::swap(encoding_, other.encoding_);
    std::swap(nulOffset_, other.nulOffset_);
    std::swap(bytesAfterNul_, other.bytesAfterNul_);
    return *this;
}

LineList::~LineList()
{
    std::free(text_);
}

void LineList::reserveText(std::size_t capacity)
{
    if (capacity <= capacity_)
        return;
    // In 64 bits: where size_t has 32 (WebAssembly), the sum would wrap to
    // a quarter of a megabyte and refuse every larger file.
    if (std::uint64_t(capacity) > std::uint64_t(kMaxText) + kReadChunk)
        throw std::bad_alloc();
    void *grown = std::realloc(text_, capacity);
    if (!grown)
        throw std::bad_alloc();
    text_ = static_cast<char *>(grown);
    capacity_ = capacity;
}

void LineList::loadFromFile(const std::string &path)
{
    InputSource source = InputSource::openFile(path);
    loadFrom(source);
}

void LineList::loadFrom(InputSource &source)
{
    load(&source, {});
}

void LineList::loadFrom(InputSource &source, std::string_view firstBytes)
{
    load(&source, firstBytes);
}

void LineList::loadFromBytes(std::string_view bytes)
{
    load(nullptr, bytes);
}

void LineList::load(InputSource *source, std::string_view bytes)
{
    Loader loader(source ? source->sizeHint() : std::int64_t(bytes.size()), source ? source->name() : std::string());
    loader.feed(bytes);
    while (source && !loader.ended()) {
        const std::span<char> room = loader.room(kReadChunk);
        const std::size_t got = source->read(room.data(), room.size());
        if (got == 0)
            break;
        loader.commit(got);
    }
    const bool bytesAfterNul = loader.bytesAfterNul();
    LineList loaded = loader.finish();
    // A source of no known size whose last read ended with the NUL is read
    // one byte on, to tell a NUL that ends it from one that cuts it.
    if (source && loaded.nulOffset_ >= 0 && loaded.bytesAfterNul_ < 0 && !bytesAfterNul) {
        char next;
        if (source->read(&next, 1) == 0)
            loaded.bytesAfterNul_ = 0;
    }
    *this = std::move(loaded);
}

// What a load knows once the first bytes have named the encoding.
struct LineList::Loader::Decoding {
    DetectedEncoding detected;
    std::int64_t limit = inputSizeLimit();
    // The bytes of text read so far (the mark counts), up to the NUL that
    // ends it: reading stops there, so an endless source of zeros is read once.
    std::int64_t textBytes = 0;
    SplitState split;
    // UTF-8: the bytes are the text, checked in place. UTF-16: read into
    // chunk, decoded into the text.
    std::optional<Utf8Validator> validator;
    std::optional<Utf16Decoder> decoder;
    Utf16NulFinder nul;
    std::unique_ptr<char[]> chunk;
};

LineList::Loader::Loader(std::int64_t sizeHint, std::string name) : name_(std::move(name)), sizeHint_(sizeHint) {}
LineList::Loader::Loader(Loader &&) noexcept = default;
LineList::Loader &LineList::Loader::operator=(Loader &&) noexcept = default;
LineList::Loader::~Loader() = default;

std::span<char> LineList::Loader::room(std::size_t most)
{
    if (ended_)
        return {};
    if (!decoding_)
        return {head_ + headSize_, std::min(most, sizeof head_ - headSize_)};
    if (decoding_->validator) {
        LineList &list = list_;
        if (list.capacity_ == list.size_)
            list.reserveText(std::max(list.size_ + kReadChunk, list.capacity_ / 2 * 3));
        return {list.text_ + list.size_, std::min({most, kReadChunk, list.capacity_ - list.size_})};
    }
    return {decoding_->chunk.get(), std::min(most, kReadChunk)};
}

void LineList::Loader::commit(std::size_t got)
{
    if (got == 0 || ended_)
        return;
    if (decoding_) {
        accept(got);
        return;
    }
    headSize_ += got;
    if (headSize_ == sizeof head_)
        start();
}

void LineList::Loader::feed(std::string_view bytes)
{
    while (!bytes.empty() && !ended_) {
        const std::span<char> into = room(bytes.size());
        std::memcpy(into.data(), bytes.data(), into.size());
        commit(into.size());
        bytes.remove_prefix(into.size());
    }
}

// The first bytes are in (three, or fewer when that was all): the mark
// names the encoding, and the text after it is read.
void LineList::Loader::start()
{
    decoding_ = std::make_unique<Decoding>();
    Decoding &d = *decoding_;
    d.detected = detectEncoding({head_, headSize_});
    const std::size_t mark = std::size_t(d.detected.markLength);
    d.textBytes = std::int64_t(mark);
    const std::string_view headText(head_ + mark, headSize_ - mark);
    const std::size_t expected = std::size_t(
        std::clamp<std::int64_t>(sizeHint_ - std::int64_t(mark), 0, d.limit + std::int64_t(kReadChunk)));
    if (d.detected.encoding == TextEncoding::Utf8) {
        d.validator.emplace(d.detected.markLength);
        // One byte more than the file holds lets the last read see its end.
        list_.reserveText(std::max<std::size_t>(expected + 1, headText.size() + 1));
        if (!headText.empty()) {
            std::memcpy(list_.text_, headText.data(), headText.size());
            accept(headText.size());
        }
    } else {
        d.decoder.emplace(d.detected.encoding, d.detected.markLength);
        d.chunk.reset(new char[kReadChunk]);
        // Mostly ASCII: a UTF-8 byte for every two bytes of UTF-16.
        list_.reserveText(expected / 2 + 16);
        std::memcpy(d.chunk.get(), headText.data(), headText.size());
        accept(headText.size());
    }
}

// got bytes are in the room: up to the NUL that ends the text, they are
// counted, checked or decoded, and split into lines.
void LineList::Loader::accept(std::size_t got)
{
    Decoding &d = *decoding_;
    LineList &list = list_;
    const auto count = [&](std::size_t more) {
        d.textBytes += std::int64_t(more);
        if (d.textBytes > d.limit)
            throwInputTooLarge(name_, d.limit);
    };
    const std::size_t from = list.size_;
    if (d.validator) {
        char *const piece = list.text_ + list.size_;
        if (const char *nul = findNul(piece, piece + got)) {
            const std::size_t text = std::size_t(nul - piece) + 1;
            bytesAfterNul_ = got > text;
            got = text;
            ended_ = true;
        }
        count(got);
        d.validator->feed({piece, got});
        list.size_ += got;
    } else {
        std::string_view piece(d.chunk.get(), got);
        const std::ptrdiff_t end = d.nul.textEnd(piece);
        if (end >= 0) {
            bytesAfterNul_ = piece.size() > std::size_t(end);
            piece = piece.substr(0, std::size_t(end));
            ended_ = true;
        }
        count(piece.size());
        const std::size_t most = Utf16Decoder::maxTextFor(piece.size());
        if (list.capacity_ - list.size_ < most)
            list.reserveText(std::max(list.size_ + most, list.capacity_ / 2 * 3));
        list.size_ = std::size_t(d.decoder->feed(piece, list.text_ + from) - list.text_);
    }
    if (list.size_ > kMaxText)
        throw std::bad_alloc();
    list.splitRange(from, list.size_ - (ended_ ? 1 : 0), d.split);
    list.loadedCount_ = list.ends_.size();
    list.loadedLength_ = list.addedStart_ = list.size_;
}

LineList LineList::Loader::finish()
{
    if (!decoding_)
        start();
    Decoding &d = *decoding_;
    if (d.validator)
        d.validator->finish();
    else
        d.decoder->finish();
    LineList &list = list_;
    const std::size_t textEnd = list.size_ - (ended_ ? 1 : 0);
    if (textEnd > d.split.lineStart)
        list.ends_.push_back(std::uint32_t(textEnd));
    // Give back slack when it is worth the call.
    if (list.capacity_ - list.size_ > list.size_ / 4 + 4096) {
        if (void *fitted = std::realloc(list.text_, std::max<std::size_t>(list.size_, 1))) {
            list.text_ = static_cast<char *>(fitted);
            list.capacity_ = std::max<std::size_t>(list.size_, 1);
        }
    }
    list.loadedLength_ = list.size_;
    list.encoding_ = d.detected.encoding;
    if (ended_) {
        list.nulOffset_ = d.textBytes - (d.validator ? 1 : 2);
        list.bytesAfterNul_ = sizeHint_ > 0 ? std::max<std::int64_t>(sizeHint_ - d.textBytes, 0) : -1;
    }
    list.loadedCount_ = list.ends_.size();
    list.addedStart_ = list.size_;
    return std::move(list_);
}

void LineList::splitRange(std::size_t from, std::size_t to, SplitState &state)
{
    const char *const text = text_;
    const char *p = text + from;
    const char *const end = text + to;
    if (state.afterCr && p < end) {
        state.afterCr = false;
        if (*p == '\n')
            state.lineStart = std::size_t(++p - text);
    }
    while (p < end) {
        p = findLineBreak(p, end);
        if (p == end)
            break;
        const std::size_t at = std::size_t(p - text);
        ends_.push_back(std::uint32_t(at));
        if (*p == '\r') {
            if (p + 1 == end)
                state.afterCr = true;
            else if (p[1] == '\n')
                ++p;
        }
        state.lineStart = std::size_t(++p - text);
    }
}

LineList LineList::fromFile(const std::string &path)
{
    LineList list;
    list.loadFromFile(path);
    return list;
}

LineList LineList::fromBytes(std::string_view bytes)
{
    LineList list;
    list.loadFromBytes(bytes);
    return list;
}

std::string_view LineList::at(std::int64_t index) const
{
    if (index < 0 || index >= count())
        throw ListIndexError(index);
    return (*this)[index];
}

void LineList::add(std::string_view line)
{
    // The NUL is included, so the offset recorded for the line always fits in 32 bits.
    if (size_ + line.size() + 1 > kMaxText)
        throw std::bad_alloc();
    if (capacity_ - size_ < line.size() + 1)
        reserveText(std::max(size_ + line.size() + 1, capacity_ / 2 * 3 + 64));
    // True for the first line added after the loaded ones, or after clear or forgetLines.
    if (ends_.size() == loadedCount_)
        addedStart_ = size_;
    if (!line.empty())
        std::memcpy(text_ + size_, line.data(), line.size());
    size_ += line.size();
    // The end is recorded before the NUL is written, so it is the offset of that NUL and the line
    // excludes it.
    ends_.push_back(std::uint32_t(size_));
    text_[size_++] = '\0';
}

// Keeps the text block for reuse, and the encoding too, so toBytes still writes in it.
void LineList::clear()
{
    ends_.clear();
    size_ = 0;
    loadedLength_ = 0;
    loadedCount_ = 0;
    addedStart_ = 0;
}

// Drops the line ends and the added lines but leaves the loaded text in place, unmoved.
void LineList::forgetLines()
{
    // Swapping with an empty vector gives the memory back; clear() would keep it.
    std::vector<std::uint32_t>().swap(ends_);
    size_ = loadedLength_;
    loadedCount_ = 0;
    addedStart_ = size_;
}

// Scans from the front, so among equal lines the first is found.
std::int64_t LineList::indexOf(std::string_view text) const
{
    for (std::int64_t i = 0; i < count(); ++i) {
        if (equalIgnoringCase((*this)[i], text))
            return i;
    }
    return -1;
}

// Breaks are written as LF whatever the loaded text used, the last line included. The mark is
// always written, even for UTF-8 loaded without one.
std::string LineList::toBytes() const
{
    const TextEncoding encoding = encoding_.value_or(TextEncoding::Utf8);
    std::string bytes(byteOrderMark(encoding));
    for (std::int64_t i = 0; i < count(); ++i) {
        appendEncoded((*this)[i], encoding, bytes);
        appendEncoded("\n", encoding, bytes);
    }
    return bytes;
}

// The views point into the text block: adding a line that makes it grow, loading again or
// destroying the list leaves them dangling.
std::vector<std::string_view> LineList::views() const
{
    std::vector<std::string_view> lines;
    lines.reserve(std::size_t(count()));
    for (std::int64_t i = 0; i < count(); ++i)
        lines.push_back((*this)[i]);
    return lines;
}

} // namespace pigmora
