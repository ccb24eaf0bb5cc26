/*
 * Reads bytes strictly into UTF-8 text and writes text back as UTF-8 or UTF-16. A leading mark
 * picks the encoding; what follows goes through a UTF-8 check or a UTF-16 decoder, and both carry
 * a sequence cut off at the end of one piece into the next. Pieces therefore have to be fed in
 * order and finish() called after the last, since only then is a carried remainder known to be
 * incomplete. Bad input throws DecodeError when reading, while writing UTF-16 puts U+FFFD in its
 * place.
 */
#include "core/text/encoding.h"
#include "pigmora/errors.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pigmora {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// The bits that are zero in four UTF-16 units of ASCII, as the bytes lie in memory.
constexpr std::uint64_t unitMask(bool little)
{
    // Low byte first: ASCII leaves its top bit clear (0x80) and the whole high byte zero (0xFF).
    // For big-endian units, k ^ 1 below swaps the two bytes of each pair.
    const unsigned char bytes[8] = {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF};
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) {
        const int index = little ? k : k ^ 1;
        // Places byte k where memcpy puts it in an integer on this machine, so the mask fits the
        // word loaded in Utf16Decoder::feed.
        const int shift = std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k);
        mask |= std::uint64_t(bytes[index]) << shift;
    }
    return mask;
}
constexpr std::uint64_t kNonAsciiLE = unitMask(true);
constexpr std::uint64_t kNonAsciiBE = unitMask(false);

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char *writeUtf8(char32_t cp, char *dest)
{
    if (cp < 0x80) {
        *dest++ = char(cp);
    } else if (cp < 0x800) {
        *dest++ = char(0xC0 | (cp >> 6));
        *dest++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *dest++ = char(0xE0 | (cp >> 12));
        *dest++ = char(0x80 | ((cp >> 6) & 0x3F));
        *dest++ = char(0x80 | (cp & 0x3F));
    } else {
        *dest++ = char(0xF0 | (cp >> 18));
        *dest++ = char(0x80 | ((cp >> 12) & 0x3F));
        *dest++ = char(0x80 | ((cp >> 6) & 0x3F));
        *dest++ = char(0x80 | (cp & 0x3F));
    }
    return dest;
}

std::string byteOffsetText(const char *what, std::int64_t offset)
{
    return std::string(what) + " at byte offset " + std::to_string(offset);
}

} // namespace

std::string_view byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    }
    return {};
}

DetectedEncoding detectEncoding(std::string_view firstBytes)
{
    if (firstBytes.starts_with(kUtf8Mark))
        return {TextEncoding::Utf8, 3};
    if (firstBytes.starts_with(kUtf16LEMark))
        return {TextEncoding::Utf16LE, 2};
    if (firstBytes.starts_with(kUtf16BEMark))
        return {TextEncoding::Utf16BE, 2};
    // UTF-16 is recognised by its mark alone; unmarked bytes count as UTF-8 and nothing is
    // skipped.
    return {TextEncoding::Utf8, 0};
}

void Utf8Validator::fail(std::int64_t offset) const
{
    throw DecodeError(byteOffsetText("invalid UTF-8 byte sequence", offset), offset);
}

void Utf8Validator::feed(std::string_view piece)
{
    const auto *p = reinterpret_cast<const unsigned char *>(piece.data());
    const auto *const start = p;
    const auto *const end = p + piece.size();
    if (pendingLength_ > 0 && p < end) {
        // Complete the sequence that the previous piece cut off.
        unsigned char joined[8];
        std::memcpy(joined, pending_, std::size_t(pendingLength_));
        // A sequence has at most four bytes, so no more are borrowed than could complete it. With
        // E2 82 held and AC 41 arriving, joined is E2 82 AC 41 and the length read is 3.
        const int taken = int(std::min<std::ptrdiff_t>(end - p, 4 - pendingLength_));
        std::memcpy(joined + pendingLength_, p, std::size_t(taken));
        char32_t cp = 0;
        const int length = utf8::readSequence(joined, joined + pendingLength_ + taken, cp);
        if (length < 0)
            fail(pendingOffset_);
        // Still incomplete, so the whole piece was taken: it joins the held bytes, and
        // pendingOffset_ goes on naming where the sequence began.
        if (length == 0) {
            std::memcpy(pending_ + pendingLength_, p, std::size_t(taken));
            pendingLength_ += taken;
            offset_ += std::int64_t(piece.size());
            return;
        }
        // Skips only the bytes that came from this piece: 3 - 2 = 1 in the example above, so
        // reading goes on at 41.
        p += length - pendingLength_;
        pendingLength_ = 0;
    }
    while (p < end) {
        p = utf8::skipAscii(p, end);
        if (p >= end)
            break;
        char32_t cp = 0;
        const int length = utf8::readSequence(p, end, cp);
        // offset_ stays at the beginning of this piece until the piece is done, so adding p -
        // start gives the position in the whole input.
        if (length < 0)
            fail(offset_ + (p - start));
        if (length == 0) {
            pendingLength_ = int(end - p);
            std::memcpy(pending_, p, std::size_t(pendingLength_));
            pendingOffset_ = offset_ + (p - start);
            break;
        }
        p += length;
    }
    offset_ += std::int64_t(piece.size());
}

void Utf8Validator::finish()
{
    if (pendingLength_ > 0)
        throw DecodeError(byteOffsetText("truncated UTF-8 byte sequence", pendingOffset_),
                          pendingOffset_);
}

char *Utf16Decoder::feed(std::string_view piece, char *dest)
{
    const auto *p = reinterpret_cast<const unsigned char *>(piece.data());
    const auto *const end = p + piece.size();
    // A byte held from the previous piece begins the first unit, which therefore starts one byte
    // before this piece.
    std::int64_t unitOffset = offset_ - (oddByte_ >= 0 ? 1 : 0);
    auto take = [&](unsigned a, unsigned b) {
        const char16_t unit = little_ ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        // 0 means none is held, as no high surrogate has that value. After a held one only a low
        // surrogate will do, and the error names the offset of the high one.
        if (highSurrogate_) {
            if (!isLowSurrogate(unit))
                throw DecodeError(byteOffsetText("unpaired UTF-16 surrogate", highSurrogateOffset_),
                                  highSurrogateOffset_);
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            dest = writeUtf8(0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00), dest);
            highSurrogate_ = 0;
        } else if (isHighSurrogate(unit)) {
            highSurrogate_ = unit;
            highSurrogateOffset_ = unitOffset;
        } else if (isLowSurrogate(unit)) {
            throw DecodeError(byteOffsetText("unpaired UTF-16 surrogate", unitOffset), unitOffset);
        } else {
            dest = writeUtf8(unit, dest);
        }
        unitOffset += 2;
    };
    if (oddByte_ >= 0 && p < end) {
        take(unsigned(oddByte_), *p++);
        oddByte_ = -1;
    }
    // Plain ASCII dominates real tables: eight bytes, four units, at a time.
    while (end - p >= 2) {
        // Not while a high surrogate is held: ASCII after it would be written without take()
        // noticing the missing low half.
        if (!highSurrogate_ && end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & (little_ ? kNonAsciiLE : kNonAsciiBE)) == 0) {
                for (int k = 0; k < 4; ++k)
                    *dest++ = char(little_ ? p[2 * k] : p[2 * k + 1]);
                p += 8;
                unitOffset += 8;
                continue;
            }
        }
        take(p[0], p[1]);
        p += 2;
    }
    if (p < end)
        oddByte_ = *p;
    offset_ += std::int64_t(piece.size());
    return dest;
}

void Utf16Decoder::feed(std::string_view piece, std::string &out)
{
    const std::size_t size = out.size();
    out.resize(size + maxTextFor(piece.size()));
    char *const end = feed(piece, out.data() + size);
    out.resize(std::size_t(end - out.data()));
}

void Utf16Decoder::finish()
{
    if (oddByte_ >= 0) {
        // offset_ is past the last byte fed, so the lone byte stands one before it.
        const std::int64_t at = offset_ - 1;
        throw DecodeError("odd number of bytes in UTF-16 text: a lone byte at byte offset "
                              + std::to_string(at),
                          at);
    }
    if (highSurrogate_)
        throw DecodeError(byteOffsetText("unpaired UTF-16 surrogate", highSurrogateOffset_),
                          highSurrogateOffset_);
}

std::string decodeStrict(std::string_view bytes, TextEncoding *detected)
{
    const DetectedEncoding found = detectEncoding(bytes);
    // Set before decoding, so the caller learns the encoding even when decoding throws.
    if (detected)
        *detected = found.encoding;
    const std::string_view body = bytes.substr(std::size_t(found.markLength));
    if (found.encoding == TextEncoding::Utf8) {
        // Starting at the mark's length makes error offsets count from the first byte of the
        // input, mark included.
        Utf8Validator validator(found.markLength);
        validator.feed(body);
        validator.finish();
        return std::string(body);
    }
    Utf16Decoder decoder(found.encoding, found.markLength);
    std::string text;
    decoder.feed(body, text);
    decoder.finish();
    return text;
}

// Returns the end of what it wrote. dest needs enough room beforehand, which appendEncoded gets
// from maxEncodedSize; no byte order mark is added.
char *writeEncoded(std::string_view text, TextEncoding encoding, char *dest)
{
    if (encoding == TextEncoding::Utf8) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.empty())
            std::memcpy(dest, text.data(), text.size());
        return dest + text.size();
    }
    const bool little = encoding == TextEncoding::Utf16LE;
    auto put = [&](char16_t unit) {
        dest[little ? 0 : 1] = char(unit & 0xFF);
        dest[little ? 1 : 0] = char(unit >> 8);
        dest += 2;
    };
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            put(*p++);
            continue;
        }
        char32_t cp = 0;
        const int length = utf8::readSequence(p, end, cp);
        // Invalid or cut off: one byte becomes one U+FFFD and reading resumes at the next, so E2
        // 82 at the very end yields two.
        if (length <= 0) {
            put(0xFFFD);
            ++p;
            continue;
        }
        p += length;
        if (cp < 0x10000) {
            put(char16_t(cp));
        } else {
            // The reverse of the pairing in Utf16Decoder::feed: 0x1F600 leaves 0xF600, whose upper
            // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            put(char16_t(0xD800 + (cp >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
        }
    }
    return dest;
}

void appendEncoded(std::string_view text, TextEncoding encoding, std::string &out)
{
    if (encoding == TextEncoding::Utf8) {
        out.append(text);
        return;
    }
    const std::size_t size = out.size();
    out.resize(size + maxEncodedSize(text.size(), encoding));
    char *const end = writeEncoded(text, encoding, out.data() + size);
    out.resize(std::size_t(end - out.data()));
}

void appendUtf8(char32_t codePoint, std::string &out)
{
    char bytes[4];
    out.append(bytes, std::size_t(writeUtf8(codePoint, bytes) - bytes));
}

} // namespace pigmora
