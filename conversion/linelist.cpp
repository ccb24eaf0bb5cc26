#include "conversion/linelist.h"
#include "conversion/errors.h"
#include "conversion/spotcolourfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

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

} // namespace

void LineList::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(path, file);
    if (QFileInfo(file).isDir())
        throw FileReadError(path, QStringLiteral("is a folder"), false);

    // Decode chunk by chunk so the bytes and the text never sit in memory
    // together (the text is at most one code unit per byte), and split each
    // decoded piece while it is still in the cache.
    QByteArray head = file.read(3);
    const DetectedEncoding detected = detectEncoding(head);
    StrictDecoder decoder(detected.encoding, detected.markLength);
    QString text(decoder.maxUnitsFor(std::max<qint64>(file.size(), head.size())), Qt::Uninitialized);
    auto units = [&text] { return reinterpret_cast<char16_t *>(text.data()); };
    SplitState split;
    qsizetype length = decoder.decode(QByteArrayView(head).sliced(detected.markLength), units()) - units();
    splitRange(units(), 0, length, split);
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), kReadChunk);
        if (got < 0)
            throw readError(path, file);
        if (got == 0)
            break;
        if (text.size() - length < decoder.maxUnitsFor(got))
            text.resize(length + decoder.maxUnitsFor(got) + text.size() / 2); // the file grew
        const qsizetype from = length;
        length = decoder.decode(QByteArrayView(chunk.constData(), got), units() + length) - units();
        splitRange(units(), from, length, split);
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

void LineList::loadFromBytes(QByteArrayView bytes)
{
    TextEncoding encoding;
    QString text = decodeStrict(bytes, &encoding);
    loadedLength_ = text.size();
    text_ = std::move(text);
    encoding_ = encoding;
    SplitState split;
    splitRange(reinterpret_cast<const char16_t *>(text_.constData()), 0, loadedLength_, split);
    finishSplit(loadedLength_, split);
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
