#include "conversion/linelist.h"
#include "conversion/errors.h"
#include "conversion/spotcolourfile.h"
#include "pigmora/settings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pigmora {

namespace {

constexpr qint64 kReadChunk = 1 << 18;

FileReadError readError(const QString &path, const QFile &file)
{
    const bool missing = file.error() == QFileDevice::OpenError && !QFileInfo::exists(path);
    return FileReadError(path, missing ? QStringLiteral("no such file") : file.errorString(),
                         missing);
}

// Finds the NUL code unit that ends the text in bytes arriving in pieces:
// a zero byte in UTF-8, an aligned pair of zero bytes in UTF-16.
class NulFinder {
public:
    explicit NulFinder(TextEncoding encoding) : utf16_(encoding != TextEncoding::Utf8) {}

    // How many bytes of the piece the text takes when the NUL is in it (the
    // NUL included), or -1.
    qsizetype textEnd(QByteArrayView piece)
    {
        if (piece.isEmpty())
            return -1;
        if (!utf16_) {
            const void *nul = std::memchr(piece.data(), 0, std::size_t(piece.size()));
            return nul ? static_cast<const char *>(nul) - piece.data() + 1 : -1;
        }
        qsizetype i = 0;
        if (oddByte_) {
            if (*oddByte_ == 0 && piece[0] == 0)
                return 1;
            i = 1;
        }
        for (; i + 1 < piece.size(); i += 2) {
            if (piece[i] == 0 && piece[i + 1] == 0)
                return i + 2;
        }
        oddByte_.reset();
        if (i < piece.size())
            oddByte_ = piece[i];
        return -1;
    }

private:
    bool utf16_;
    std::optional<char> oddByte_; // UTF-16: the first byte of a unit the next piece completes
};

} // namespace

qint64 inputSizeLimit()
{
    qint64 limit = PIGMORA_MAX_INPUT_BYTES_VALUE;
    bool ok = false;
    const qint64 lowered = qgetenv("PIGMORA_MAX_INPUT_BYTES").toLongLong(&ok);
    if (ok && lowered >= 0 && lowered < limit)
        limit = lowered;
    return limit;
}

void LineList::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(path, file);
    if (QFileInfo(file).isDir())
        throw FileReadError(path, QStringLiteral("is a folder"), false);
    load(path, file.size(), [&](char *into, qint64 most) {
        const qint64 got = file.read(into, most);
        if (got < 0)
            throw readError(path, file);
        return got;
    });
}

void LineList::loadFromDevice(QIODevice &device, const QString &name)
{
    load(name, device.isSequential() ? 0 : device.size(), [&](char *into, qint64 most) {
        const qint64 got = device.read(into, most);
        if (got < 0)
            throw FileReadError(name, device.errorString(), false);
        return got;
    });
}

void LineList::loadFromBytes(QByteArrayView bytes)
{
    load(QString(), bytes.size(), [&bytes](char *into, qint64 most) {
        const qsizetype size = qsizetype(std::min<qint64>(most, bytes.size()));
        std::memcpy(into, bytes.data(), std::size_t(size));
        bytes = bytes.sliced(size);
        return qint64(size);
    });
}

void LineList::load(const QString &name, qint64 sizeHint, const ByteReader &read)
{
    const qint64 limit = inputSizeLimit();
    // Decode piece by piece so the bytes and the text never sit in memory
    // together (the text is at most one code unit per byte), and split each
    // decoded piece while it is still in the cache. Reading stops at the NUL
    // that ends the text, so an endless source of zeros is read once.
    char head[3];
    qint64 headSize = 0;
    for (qint64 got; headSize < 3 && (got = read(head + headSize, 3 - headSize)) > 0;)
        headSize += got;
    const DetectedEncoding detected = detectEncoding(QByteArrayView(head, headSize));
    StrictDecoder decoder(detected.encoding, detected.markLength);
    NulFinder nul(detected.encoding);
    const qint64 expected = std::clamp<qint64>(sizeHint, headSize, limit + kReadChunk);
    QString text(decoder.maxUnitsFor(expected), Qt::Uninitialized);
    auto units = [&text] { return reinterpret_cast<char16_t *>(text.data()); };
    SplitState split;
    qsizetype length = 0;
    qint64 textBytes = detected.markLength;
    // Decodes a piece; true when the text ended in it.
    auto feed = [&](QByteArrayView piece) {
        const qsizetype end = nul.textEnd(piece);
        if (end >= 0)
            piece = piece.first(end);
        textBytes += piece.size();
        if (textBytes > limit)
            throw FileReadError(
                name, QStringLiteral("too large: more than %1 bytes, the input size limit").arg(limit),
                false);
        if (text.size() - length < decoder.maxUnitsFor(piece.size()))
            text.resize(length + decoder.maxUnitsFor(piece.size()) + text.size() / 2); // the file grew
        const qsizetype from = length;
        length = decoder.decode(piece, units() + length) - units();
        splitRange(units(), from, length, split);
        return end >= 0;
    };
    bool ended = feed(QByteArrayView(head, headSize).sliced(detected.markLength));
    if (!ended && headSize == 3) {
        QByteArray chunk(kReadChunk, Qt::Uninitialized);
        for (qint64 got; !ended && (got = read(chunk.data(), kReadChunk)) > 0;)
            ended = feed(QByteArrayView(chunk.constData(), got));
    }
    decoder.finish();
    text.resize(length);
    // Non-ASCII UTF-8 leaves slack; give it back when it is worth a copy.
    if (text.capacity() - length > length / 4 + 4096)
        text.squeeze();

    text_ = std::move(text);
    loadedLength_ = length;
    encoding_ = detected.encoding;
    finishSplit(length, split);
}

LineList LineList::fromFile(const QString &path)
{
    LineList list;
    list.loadFromFile(path);
    return list;
}

LineList LineList::fromBytes(QByteArrayView bytes)
{
    LineList list;
    list.loadFromBytes(bytes);
    return list;
}

LineList LineList::fromLines(const QStringList &lines)
{
    LineList list;
    for (const QString &line : lines)
        list.add(line);
    return list;
}

void LineList::splitRange(const char16_t *text, qsizetype from, qsizetype to, SplitState &state)
{
    if (state.stopped)
        return;
    const char16_t *p = text + from;
    const char16_t *const end = text + to;
    if (state.afterCr && p < end) {
        state.afterCr = false;
        if (*p == u'\n')
            state.lineStart = ++p - text;
    }
    for (; p < end; ++p) {
#ifdef __SSE2__
        // Skip eight units at a time while none of them is CR, LF or NUL.
        const __m128i cr = _mm_set1_epi16(u'\r');
        const __m128i lf = _mm_set1_epi16(u'\n');
        const __m128i nul = _mm_setzero_si128();
        while (end - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i ends = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                _mm_cmpeq_epi16(units, nul));
            if (_mm_movemask_epi8(ends) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
#endif
        const char16_t c = *p;
        if (c > u'\r')
            continue;
        const qsizetype at = p - text;
        if (c == u'\n' || c == u'\r') {
            state.spans.push_back({state.lineStart, at - state.lineStart});
            if (c == u'\r') {
                if (p + 1 == end) {
                    state.afterCr = true; // an LF may open the next piece
                } else if (p[1] == u'\n') {
                    ++p;
                }
            }
            state.lineStart = p + 1 - text;
        } else if (c == 0) {
            if (at > state.lineStart)
                state.spans.push_back({state.lineStart, at - state.lineStart});
            state.stopped = true;
            return;
        }
    }
}

void LineList::finishSplit(qsizetype end, SplitState &state)
{
    if (!state.stopped && end > state.lineStart)
        state.spans.push_back({state.lineStart, end - state.lineStart});
    spans_ = std::move(state.spans);
}

QStringView LineList::at(qsizetype index) const
{
    if (index < 0 || index >= count())
        throw ListIndexError(index);
    return (*this)[index];
}

void LineList::add(QStringView line)
{
    spans_.push_back({text_.size(), line.size()});
    text_.append(line);
}

void LineList::clear()
{
    spans_.clear();
    text_.clear();
    loadedLength_ = 0;
}

qsizetype LineList::indexOf(QStringView text) const
{
    for (qsizetype i = 0; i < count(); ++i) {
        // Simple case folding keeps lengths, so most lines fail on length alone.
        if (spans_[std::size_t(i)].length == text.size()
            && (*this)[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray LineList::toBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LineEncoder encoder(encoding_.value_or(TextEncoding::Utf8), &buffer);
    for (qsizetype i = 0; i < count(); ++i)
        encoder.addLine((*this)[i]);
    encoder.flush();
    return buffer.data();
}

QStringList LineList::toStringList() const
{
    QStringList lines;
    lines.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        lines.append((*this)[i].toString());
    return lines;
}

QString LineList::join(QChar separator) const
{
    QString joined;
    joined.reserve(text_.size() + count());
    for (qsizetype i = 0; i < count(); ++i) {
        if (i > 0)
            joined.append(separator);
        joined.append((*this)[i]);
    }
    return joined;
}

} // namespace pigmora
