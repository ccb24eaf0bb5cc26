#pragma once
// Byte-order marks, strict decoding and encoding of the three text encodings
// our files use. Decoding never replaces or skips: the first invalid byte
// sequence throws DecodeError with its byte offset in the file.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace pigmora {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

QByteArrayView byteOrderMark(TextEncoding encoding);

struct DetectedEncoding {
    TextEncoding encoding;
    int markLength; // 0 when the bytes carry no mark
};

// Looks at the first bytes only (three are enough); no mark means UTF-8.
DetectedEncoding detectEncoding(QByteArrayView firstBytes);

// Decodes a byte stream fed in chunks of any size, so a file can be decoded
// without holding its bytes and its text at the same time.
class StrictDecoder {
public:
    // firstByteOffset: where the first fed byte sits in the file (after the mark).
    StrictDecoder(TextEncoding encoding, qint64 firstByteOffset);

    // Upper bound on the code units that decode() may write for a chunk.
    qsizetype maxUnitsFor(qsizetype chunkBytes) const { return chunkBytes + 4; }

    // Decodes the chunk into dest, returns one past the last unit written.
    char16_t *decode(QByteArrayView chunk, char16_t *dest);

    // Throws when the stream ended inside a sequence.
    void finish();

private:
    char16_t *decodeUtf8(const std::uint8_t *p, const std::uint8_t *end, char16_t *dest);
    char16_t *decodeUtf16(const std::uint8_t *p, const std::uint8_t *end, char16_t *dest);
    [[noreturn]] void failUtf8(qint64 offset) const;

    TextEncoding encoding_;
    qint64 offset_; // file offset of the next byte to be fed
    std::uint8_t pending_[4] = {};
    int pendingLength_ = 0;
    qint64 pendingOffset_ = 0;
    char16_t highSurrogate_ = 0; // UTF-16: a high surrogate waiting for its partner
    qint64 highSurrogateOffset_ = 0;
};

// Decodes a whole byte array: mark detection, then strict decoding.
QString decodeStrict(QByteArrayView bytes, TextEncoding *detected = nullptr);

// Appends the encoded text (no mark). An unpaired surrogate, which only an
// edited view can hold, is written as U+FFFD rather than as invalid bytes.
void appendEncoded(QStringView text, TextEncoding encoding, QByteArray &out);

} // namespace pigmora
