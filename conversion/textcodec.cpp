/*
 * Converts between the bytes of a text file and UTF-16 code units, in both directions.
 * decodeStrict chains the steps for a whole array: find the mark, feed the bytes after it to a
 * StrictDecoder, call finish, trim the text. Code that decodes a stream makes the same calls
 * itself: decode for the chunks in file order, then finish. Between chunks the decoder carries the
 * bytes of an unfinished sequence, a high surrogate still without its partner, and the file
 * offsets that errors report. appendEncoded goes the other way and keeps no state.
 */
#include "conversion/textcodec.h"
#include "conversion/errors.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pigmora {

namespace {

// The literals end in a NUL that is no part of the mark, so each use passes the length, 3 or 2,
// itself.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEMark[] = "\xFF\xFE";
constexpr char kUtf16BEMark[] = "\xFE\xFF";

// Result of reading one UTF-8 sequence: its length, 0 when the bytes end
// before the sequence does, -1 when it is invalid.
int readUtf8Sequence(const std::uint8_t *p, const std::uint8_t *end, char32_t &codePoint)
{
    const std::uint8_t lead = p[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length;
    // These limits for the second byte are narrowed below for the leads E0, ED, F0 and F4; later
    // bytes take the full range 80 to BF.
    std::uint8_t secondMin = 0x80, secondMax = 0xBF;
    if (lead < 0xC2) {
        return -1; // a continuation byte, or an overlong two-byte lead
    } else if (lead < 0xE0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0; // overlong
        else if (lead == 0xED)
            secondMax = 0x9F; // surrogates
    } else if (lead < 0xF5) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90; // overlong
        else if (lead == 0xF4)
            secondMax = 0x8F; // beyond U+10FFFF
    } else {
        return -1;
    }
    // Bytes are checked in order, so a wrong byte gives -1 even when the sequence is also cut
    // short; 0 means that the bytes present can still become valid. Example: E2 82 AC starts as 2,
    // becomes 0x82 and then 0x20AC, the euro sign.
    for (int k = 1; k < length; ++k) {
        if (p + k >= end)
            return 0;
        const std::uint8_t b = p[k];
        const std::uint8_t lo = k == 1 ? secondMin : 0x80;
        const std::uint8_t hi = k == 1 ? secondMax : 0xBF;
        if (b < lo || b > hi)
            return -1;
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return length;
}

// Writes one or two units and returns the next free place. 0x1F600 less 0x10000 is 0xF600; its
// upper bits 0x3D give D83D, its lower ten bits 0x200 give DE00.
char16_t *writeCodePoint(char32_t cp, char16_t *dest)
{
    if (cp < 0x10000) {
        *dest++ = char16_t(cp);
    } else {
        cp -= 0x10000;
        *dest++ = char16_t(0xD800 + (cp >> 10));
        *dest++ = char16_t(0xDC00 + (cp & 0x3FF));
    }
    return dest;
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

QByteArrayView byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QByteArrayView(kUtf8Mark, 3);
    case TextEncoding::Utf16LE: return QByteArrayView(kUtf16LEMark, 2);
    case TextEncoding::Utf16BE: return QByteArrayView(kUtf16BEMark, 2);
    }
    // Reached only by a value outside the enumerators, which then has no mark.
    return {};
}

DetectedEncoding detectEncoding(QByteArrayView firstBytes)
{
    // The three marks differ in their first byte, so at most one test matches and their order is
    // free. Input shorter than its mark, or empty, falls through to UTF-8 with length 0.
    if (firstBytes.startsWith(QByteArrayView(kUtf8Mark, 3)))
        return {TextEncoding::Utf8, 3};
    if (firstBytes.startsWith(QByteArrayView(kUtf16LEMark, 2)))
        return {TextEncoding::Utf16LE, 2};
    if (firstBytes.startsWith(QByteArrayView(kUtf16BEMark, 2)))
        return {TextEncoding::Utf16BE, 2};
    return {TextEncoding::Utf8, 0};
}

StrictDecoder::StrictDecoder(TextEncoding encoding, qint64 firstByteOffset)
    : encoding_(encoding), offset_(firstByteOffset)
{
}

char16_t *StrictDecoder::decode(QByteArrayView chunk, char16_t *dest)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(chunk.data());
    const auto *end = p + chunk.size();
    char16_t *result = encoding_ == TextEncoding::Utf8 ? decodeUtf8(p, end, dest)
                                                       : decodeUtf16(p, end, dest);
    // Moved only after the chunk is decoded, because both decoders work out error offsets from
    // offset_ as the position of the chunk's first byte.
    offset_ += chunk.size();
    return result;
}

void StrictDecoder::failUtf8(qint64 offset) const
{
    throw DecodeError(QStringLiteral("invalid UTF-8 byte sequence at byte offset %1").arg(offset),
                      offset);
}

char16_t *StrictDecoder::decodeUtf8(const std::uint8_t *p, const std::uint8_t *end, char16_t *dest)
{
    const std::uint8_t *const chunkStart = p;
    if (pendingLength_ > 0) {
        // Complete the sequence that the previous chunk cut off.
        std::uint8_t joined[8];
        std::memcpy(joined, pending_, pendingLength_);
        // No sequence is longer than four bytes, so the kept bytes are topped up to four at most.
        // With E2 82 kept and AC 41 arriving, joined holds E2 82 AC 41, and the length 3 shows
        // that only AC belongs to the sequence.
        const int taken = int(std::min<std::ptrdiff_t>(end - p, 4 - pendingLength_));
        std::memcpy(joined + pendingLength_, p, taken);
        char32_t cp = 0;
        const int length = readUtf8Sequence(joined, joined + pendingLength_ + taken, cp);
        if (length < 0)
            failUtf8(pendingOffset_);
        // Still incomplete, so there are fewer than four bytes in all: the whole chunk was taken
        // and fits in pending_. pendingOffset_ stays at the first byte of the sequence.
        if (length == 0) {
            std::memcpy(pending_ + pendingLength_, p, taken);
            pendingLength_ += taken;
            return dest;
        }
        dest = writeCodePoint(cp, dest);
        // Skips only the bytes that came from this chunk: length 3 with two bytes kept moves p by
        // 1. This must happen before pendingLength_ is cleared.
        p += length - pendingLength_;
        pendingLength_ = 0;
    }
    while (p < end) {
        // Plain ASCII dominates real tables: widen it sixteen bytes at a time.
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // The mask collects the top bit of each byte; anything but 0 means a non-ASCII byte,
            // which is left to the narrower steps below.
            if (_mm_movemask_epi8(bytes) != 0)
                break;
            // Interleaving with zero bytes turns 0x41 into the unit 0x0041. The low eight bytes
            // come first, then the high eight, which keeps the text in order.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 8), _mm_unpackhi_epi8(bytes, zero));
            dest += 16;
            p += 16;
        }
#endif
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                dest[k] = p[k];
            dest += 8;
            p += 8;
        }
        if (p >= end)
            break;
        // Takes ASCII bytes singly, either ahead of the non-ASCII byte that stopped the wide loops
        // or in a tail shorter than eight bytes.
        if (*p < 0x80) {
            *dest++ = *p++;
            continue;
        }
        char32_t cp = 0;
        const int length = readUtf8Sequence(p, end, cp);
        if (length < 0)
            failUtf8(offset_ + (p - chunkStart));
        // The chunk ends inside a sequence, so at most three bytes are left. They are kept for the
        // next decode call, or for finish to report.
        if (length == 0) {
            pendingLength_ = int(end - p);
            std::memcpy(pending_, p, pendingLength_);
            pendingOffset_ = offset_ + (p - chunkStart);
            break;
        }
        dest = writeCodePoint(cp, dest);
        p += length;
    }
    return dest;
}

char16_t *StrictDecoder::decodeUtf16(const std::uint8_t *p, const std::uint8_t *end, char16_t *dest)
{
    const bool little = encoding_ == TextEncoding::Utf16LE;
    // A byte kept from the previous chunk lies just before this one, so the first unit starts
    // there: offset_ 7 with one byte kept gives 6.
    qint64 unitOffset = offset_ - pendingLength_;
    auto take = [&](std::uint8_t a, std::uint8_t b) {
        const char16_t unit = little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        // The partner may arrive in a later chunk, so a high surrogate waits in a member and is
        // written only together with its low one. If another unit follows instead, the error names
        // the offset of the high surrogate.
        if (highSurrogate_) {
            if (!isLowSurrogate(unit))
                throw DecodeError(QStringLiteral("unpaired UTF-16 surrogate at byte offset %1")
                                      .arg(highSurrogateOffset_),
                                  highSurrogateOffset_);
            *dest++ = highSurrogate_;
            *dest++ = unit;
            highSurrogate_ = 0;
        } else if (isHighSurrogate(unit)) {
            highSurrogate_ = unit;
            highSurrogateOffset_ = unitOffset;
        } else if (isLowSurrogate(unit)) {
            throw DecodeError(
                QStringLiteral("unpaired UTF-16 surrogate at byte offset %1").arg(unitOffset),
                unitOffset);
        } else {
            *dest++ = unit;
        }
        unitOffset += 2;
    };
    // Joins the kept byte with the first new one. On an empty chunk the byte simply stays kept;
    // without the p < end test it would be paired with a byte outside the chunk.
    if (pendingLength_ == 1 && p < end) {
        take(pending_[0], *p++);
        pendingLength_ = 0;
    }
    while (end - p >= 2) {
        take(p[0], p[1]);
        p += 2;
    }
    if (p < end) {
        pending_[0] = *p;
        pendingLength_ = 1;
        pendingOffset_ = unitOffset;
    }
    return dest;
}

void StrictDecoder::finish()
{
    // UTF-8 never leaves a surrogate waiting, since readUtf8Sequence rejects encoded surrogates,
    // so leftover bytes are all there is to check.
    if (encoding_ == TextEncoding::Utf8) {
        if (pendingLength_ > 0)
            throw DecodeError(
                QStringLiteral("truncated UTF-8 byte sequence at byte offset %1").arg(pendingOffset_),
                pendingOffset_);
        return;
    }
    if (pendingLength_ > 0)
        throw DecodeError(QStringLiteral("odd number of bytes in UTF-16 text: "
                                         "a lone byte at byte offset %1")
                              .arg(pendingOffset_),
                          pendingOffset_);
    if (highSurrogate_)
        throw DecodeError(
            QStringLiteral("unpaired UTF-16 surrogate at byte offset %1").arg(highSurrogateOffset_),
            highSurrogateOffset_);
}

QString decodeStrict(QByteArrayView bytes, TextEncoding *detected)
{
    const DetectedEncoding found = detectEncoding(bytes);
    if (detected)
        *detected = found.encoding;
    const QByteArrayView body = bytes.sliced(found.markLength);
    // Starting at the mark's length makes error offsets count from the start of the file: after a
    // UTF-8 mark the first text byte is at 3.
    StrictDecoder decoder(found.encoding, found.markLength);
    QString text(decoder.maxUnitsFor(body.size()), Qt::Uninitialized);
    auto *begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *end = decoder.decode(body, begin);
    decoder.finish();
    // The text was sized for the upper bound and its tail is uninitialized, so it must be cut to
    // the units written. The three bytes of a euro sign reserve 7 units and use 1.
    text.resize(end - begin);
    return text;
}

void appendEncoded(QStringView text, TextEncoding encoding, QByteArray &out)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    if (encoding == TextEncoding::Utf8) {
        const qsizetype start = out.size();
        // Three bytes per unit is enough: a single unit needs at most three, and a surrogate pair
        // needs four for its two units.
        out.resize(start + text.size() * 3);
        auto *dest = reinterpret_cast<std::uint8_t *>(out.data()) + start;
        while (p < end) {
            char32_t cp = *p++;
            if (cp < 0x80) {
                *dest++ = std::uint8_t(cp);
                continue;
            }
            if (isHighSurrogate(char16_t(cp)) && p < end && isLowSurrogate(*p)) {
                // For D83D DE00 this adds 0x10000, 0xF400 and 0x200, giving 0x1F600. The low unit
                // is consumed here so that the loop does not meet it alone.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
            } else if (isHighSurrogate(char16_t(cp)) || isLowSurrogate(char16_t(cp))) {
                cp = 0xFFFD;
            }
            if (cp < 0x800) {
                *dest++ = std::uint8_t(0xC0 | (cp >> 6));
            } else if (cp < 0x10000) {
                *dest++ = std::uint8_t(0xE0 | (cp >> 12));
                *dest++ = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
            } else {
                *dest++ = std::uint8_t(0xF0 | (cp >> 18));
                *dest++ = std::uint8_t(0x80 | ((cp >> 12) & 0x3F));
                *dest++ = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
            }
            *dest++ = std::uint8_t(0x80 | (cp & 0x3F));
        }
        // Drops the unused reserve. The size is measured from the start of out, so the bytes that
        // were there before stay.
        out.resize(reinterpret_cast<char *>(dest) - out.data());
        return;
    }
    const bool little = encoding == TextEncoding::Utf16LE;
    const qsizetype start = out.size();
    // Exactly two bytes per unit, also for a replaced surrogate, as U+FFFD is one unit; no
    // trimming is needed afterwards.
    out.resize(start + text.size() * 2);
    auto *dest = reinterpret_cast<std::uint8_t *>(out.data()) + start;
    while (p < end) {
        char16_t unit = *p++;
        if (isHighSurrogate(unit)) {
            if (p < end && isLowSurrogate(*p)) {
                const char16_t low = *p++;
                // D83D DE00 becomes 3D D8 00 DE in little-endian order and D8 3D DE 00 in
                // big-endian order.
                const std::uint8_t pair[4] = {
                    std::uint8_t(little ? unit & 0xFF : unit >> 8),
                    std::uint8_t(little ? unit >> 8 : unit & 0xFF),
                    std::uint8_t(little ? low & 0xFF : low >> 8),
                    std::uint8_t(little ? low >> 8 : low & 0xFF)};
                std::memcpy(dest, pair, 4);
                dest += 4;
                continue;
            }
            unit = 0xFFFD;
        } else if (isLowSurrogate(unit)) {
            unit = 0xFFFD;
        }
        *dest++ = std::uint8_t(little ? unit & 0xFF : unit >> 8);
        *dest++ = std::uint8_t(little ? unit >> 8 : unit & 0xFF);
    }
}

} // namespace pigmora
