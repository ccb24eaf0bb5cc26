/*
 * Keeps a list of lines as one block of UTF-8 text plus the 32-bit offset at which each line ends.
 * Every way of loading goes through load, which detects the encoding from the first three bytes,
 * then checks or decodes the input piece by piece while splitRange records the line ends. The
 * result is built in a separate list and replaces the current one only when all of it has
 * succeeded. Lines added later go behind the loaded text, each closed by a NUL, and loadedLength_,
 * loadedCount_ and addedStart_ mark where the two parts meet.
 */
#include "core/text/linelist.h"
#include "core/errors.h"
#include "core/files/input.h"
#include "core/text/casefold.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace pigmora {

// What splitRange carries from one piece to the next. It holds offsets, not pointers, because the
// text block may move when it grows between pieces. lineStart is where the line still open begins.
struct LineList::SplitState {
    std::vector<std::uint32_t> ends;
    std::size_t lineStart = 0;
    bool afterCr = false; // the last piece ended in CR: an LF opening the next is its partner
};

namespace {

// Reads are this large so that each piece is checked and split while it is
// still in the cache.
constexpr std::size_t kReadChunk = std::size_t(1) << 18;
// Line ends are 32-bit offsets into the text.
constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

using Reader = std::function<std::size_t(char *into, std::size_t most)>;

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

} // namespace

LineList::LineList(const LineList &other)
    : loadedLength_(other.loadedLength_), ends_(other.ends_), loadedCount_(other.loadedCount_),
      addedStart_(other.addedStart_), encoding_(other.encoding_)
{
    // Allocates just what the text needs; the other list's spare capacity is not copied.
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
      encoding_(other.encoding_)
{
}

// The parameter is already a copy or a moved-from temporary, so swapping cannot fail and
// self-assignment needs no test. The old text is freed when the parameter is destroyed.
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
    if (capacity > kMaxText + kReadChunk)
        throw std::bad_alloc();
    // On failure realloc leaves the old block alone, so text_ is replaced only after the test and
    // the list keeps its text. On success the block may have moved, and pointers into it no longer
    // hold.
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

// source may be null, in which case bytes are the whole input. With a source, bytes are what comes
// before the rest of it.
void LineList::load(InputSource *source, std::string_view bytes)
{
    const std::string name = source ? source->name() : std::string();
    const std::int64_t sizeHint = source ? source->sizeHint() : std::int64_t(bytes.size());
    const Reader read = [&](char *into, std::size_t most) -> std::size_t {
        // bytes shrinks as it is served, so the source is read only once nothing is left in front
        // of it.
        if (source && bytes.empty())
            return source->read(into, most);
        const std::size_t size = std::min(most, bytes.size());
        if (size > 0)
            std::memcpy(into, bytes.data(), size);
        bytes.remove_prefix(size);
        return size;
    };

    const std::int64_t limit = inputSizeLimit();
    char head[3];
    std::size_t headSize = 0;
    // A read may return less than asked for, so this repeats until three bytes are there or the
    // input ends.
    for (std::size_t got; headSize < 3 && (got = read(head + headSize, 3 - headSize)) > 0;)
        headSize += got;
    const DetectedEncoding detected = detectEncoding({head, headSize});
    const std::size_t mark = std::size_t(detected.markLength);
    const std::string_view headText(head + mark, headSize - mark);
    // Reading stops at the NUL that ends the text, so an endless source of
    // zeros is read once; the bytes before it count against the limit.
    std::int64_t textBytes = std::int64_t(mark);
    // Counts bytes of the input, not of the decoded text, starting with the mark. It runs before a
    // piece is checked or decoded, so the size limit is reported first.
    auto count = [&](std::size_t more) {
        textBytes += std::int64_t(more);
        if (textBytes > limit)
            throwInputTooLarge(name, limit);
    };
    // The size is only a hint: a negative one gives 0 and a huge one is capped, and the block
    // grows if it proves too small. A hint of 1000 with a three-byte mark gives 997; 998 bytes are
    // then reserved, and the final read, offered one byte, returns 0 without the block growing.
    const std::size_t expected =
        std::size_t(std::clamp<std::int64_t>(sizeHint - std::int64_t(mark), 0, limit + std::int64_t(kReadChunk)));

    // An exception anywhere below destroys only this list; the one being loaded keeps its old
    // lines.
    LineList loaded;
    SplitState split;
    bool ended = false;
    if (detected.encoding == TextEncoding::Utf8) {
        // The bytes are the text: read straight into place and check them there.
        Utf8Validator validator(detected.markLength);
        // One byte more than the file holds lets the last read see its end.
        loaded.reserveText(std::max<std::size_t>(expected + 1, headText.size() + 1));
        auto feed = [&](std::size_t got) {
            char *const piece = loaded.text_ + loaded.size_;
            // The NUL is kept in the text and counted, but left out of the range given to
            // splitRange. What follows it in the piece is dropped.
            if (const void *nul = std::memchr(piece, 0, got)) {
                got = std::size_t(static_cast<const char *>(nul) - piece) + 1;
                ended = true;
            }
            count(got);
            validator.feed({piece, got});
            const std::size_t from = loaded.size_;
            loaded.size_ += got;
            splitRange(loaded.text_, from, loaded.size_ - (ended ? 1 : 0), split);
        };
        if (!headText.empty()) {
            std::memcpy(loaded.text_, headText.data(), headText.size());
            feed(headText.size());
        }
        // Fewer than three bytes in the head mean that the input has already ended.
        if (!ended && headSize == 3) {
            for (;;) {
                // Grows by at least one chunk, or by about half for large texts, so that repeated
                // growth does not copy the text too often.
                if (loaded.capacity_ == loaded.size_)
                    loaded.reserveText(std::max(loaded.size_ + kReadChunk, loaded.capacity_ / 2 * 3));
                const std::size_t got =
                    read(loaded.text_ + loaded.size_, std::min(kReadChunk, loaded.capacity_ - loaded.size_));
                if (got == 0)
                    break;
                feed(got);
                if (ended)
                    break;
            }
        }
        validator.finish();
    } else {
        Utf16Decoder decoder(detected.encoding, detected.markLength);
        Utf16NulFinder nul;
        // Mostly ASCII: a UTF-8 byte for every two bytes of UTF-16.
        loaded.reserveText(expected / 2 + 16);
        auto feed = [&](std::string_view piece) {
            // Must look at the raw bytes before they are decoded. After a two-byte mark the head
            // leaves one byte over, so the first chunk usually begins in the middle of a unit.
            const std::ptrdiff_t end = nul.textEnd(piece);
            if (end >= 0) {
                piece = piece.substr(0, std::size_t(end));
                ended = true;
            }
            count(piece.size());
            // The decoder writes without checking the room, so the worst case has to fit
            // beforehand.
            const std::size_t most = Utf16Decoder::maxTextFor(piece.size());
            if (loaded.capacity_ - loaded.size_ < most)
                loaded.reserveText(std::max(loaded.size_ + most, loaded.capacity_ / 2 * 3));
            const std::size_t from = loaded.size_;
            // The difference is taken from text_ after any growth above; the new size is the
            // decoder's end within the block.
            loaded.size_ = std::size_t(decoder.feed(piece, loaded.text_ + from) - loaded.text_);
            splitRange(loaded.text_, from, loaded.size_ - (ended ? 1 : 0), split);
        };
        feed(headText);
        if (!ended && headSize == 3) {
            const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
            for (std::size_t got; !ended && (got = read(chunk.get(), kReadChunk)) > 0;)
                feed({chunk.get(), got});
        }
        decoder.finish();
    }
    // Offsets recorded beyond 32 bits would have been cut short, so such a text is refused before
    // its ends are used.
    if (loaded.size_ > kMaxText)
        throw std::bad_alloc();

    // Closes a last line that has no break. "a\r\nb" has ends 1 and 4; "a\n" has only 1, since
    // nothing follows the break, and an empty text has no lines.
    const std::size_t textEnd = loaded.size_ - (ended ? 1 : 0);
    if (textEnd > split.lineStart)
        split.ends.push_back(std::uint32_t(textEnd));
    // Give back slack when it is worth the call.
    if (loaded.capacity_ - loaded.size_ > loaded.size_ / 4 + 4096) {
        // If shrinking fails the larger block is still valid and simply stays. At least one byte
        // is requested, because realloc to size zero may free the block.
        if (void *fitted = std::realloc(loaded.text_, std::max<std::size_t>(loaded.size_, 1))) {
            loaded.text_ = static_cast<char *>(fitted);
            loaded.capacity_ = std::max<std::size_t>(loaded.size_, 1);
        }
    }
    loaded.loadedLength_ = loaded.size_;
    loaded.encoding_ = detected.encoding;
    loaded.ends_ = std::move(split.ends);
    loaded.loadedCount_ = loaded.ends_.size();
    loaded.addedStart_ = loaded.size_;
    *this = std::move(loaded);
}

// Records the ends of the lines closed within [from, to); an open last line is left to the next
// call or to load. CR, LF and CR LF each count as one break, and the end lies before it.
void LineList::splitRange(const char *text, std::size_t from, std::size_t to, SplitState &state)
{
    const char *p = text + from;
    const char *const end = text + to;
    // With "a\r" and "\nb" as two pieces, the first records end 1 and sets lineStart to 2. Here
    // the LF moves it to 3 instead of closing an empty line. An empty range leaves the flag set
    // for the next one.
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
        state.ends.push_back(std::uint32_t(at));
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

// Each string becomes one line through add, which does not split at breaks inside it.
LineList LineList::fromLines(std::initializer_list<std::string_view> lines)
{
    LineList list;
    for (std::string_view line : lines)
        list.add(line);
    return list;
}

LineList LineList::fromLines(const std::vector<std::string> &lines)
{
    LineList list;
    for (const std::string &line : lines)
        list.add(line);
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

std::vector<std::string> LineList::toStrings() const
{
    std::vector<std::string> lines;
    lines.reserve(std::size_t(count()));
    for (std::int64_t i = 0; i < count(); ++i)
        lines.emplace_back((*this)[i]);
    return lines;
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

std::string LineList::join(char separator) const
{
    std::string joined;
    // Enough for the result: in the text each line but perhaps the last is followed by at least
    // one byte, a break or a NUL.
    joined.reserve(size_);
    for (std::int64_t i = 0; i < count(); ++i) {
        if (i > 0)
            joined += separator;
        joined += (*this)[i];
    }
    return joined;
}

} // namespace pigmora
