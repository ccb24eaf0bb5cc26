#include "conversion/linelist.h"
#include "conversion/errors.h"
#include "conversion/specialcolourfile.h"

#include <QFile>
#include <QFileInfo>

namespace pigmora {

namespace {

constexpr qint64 kReadChunk = 1 << 20;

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
    // together; the text is at most one code unit per byte.
    QByteArray head = file.read(3);
    const DetectedEncoding detected = detectEncoding(head);
    StrictDecoder decoder(detected.encoding, detected.markLength);
    const qint64 size = file.size();
    QString text(decoder.maxUnitsFor(std::max<qint64>(size, head.size())), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *end = decoder.decode(QByteArrayView(head).sliced(detected.markLength), begin);
    QByteArray chunk;
    for (;;) {
        chunk.resize(kReadChunk);
        const qint64 got = file.read(chunk.data(), kReadChunk);
        if (got < 0)
            throw readError(path, file);
        if (got == 0)
            break;
        const qsizetype used = end - begin;
        if (text.size() - used < decoder.maxUnitsFor(got)) {
            // The file grew while we read it.
            text.resize(used + decoder.maxUnitsFor(got) + text.size() / 2);
            end = reinterpret_cast<char16_t *>(text.data()) + used;
        }
        end = decoder.decode(QByteArrayView(chunk.constData(), got), end);
    }
    decoder.finish();
    const qsizetype length = end - reinterpret_cast<char16_t *>(text.data());
    text.resize(length);
    // Non-ASCII UTF-8 leaves slack; give it back when it is worth a copy.
    if (text.capacity() - length > length / 4 + 4096)
        text.squeeze();

    text_ = std::move(text);
    loadedLength_ = length;
    encoding_ = detected.encoding;
    splitLoadedText();
}

void LineList::loadFromBytes(QByteArrayView bytes)
{
    TextEncoding encoding;
    QString text = decodeStrict(bytes, &encoding);
    loadedLength_ = text.size();
    text_ = std::move(text);
    encoding_ = encoding;
    splitLoadedText();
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

void LineList::splitLoadedText()
{
    spans_.clear();
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text_.constData());
    const char16_t *const end = begin + loadedLength_;
    const char16_t *lineStart = begin;
    const char16_t *p = begin;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c > u'\r')
            continue;
        if (c == u'\n' || c == u'\r') {
            spans_.push_back({lineStart - begin, p - lineStart});
            if (c == u'\r' && p + 1 < end && p[1] == u'\n')
                ++p;
            lineStart = p + 1;
        } else if (c == 0) {
            break;
        }
    }
    if (p > lineStart)
        spans_.push_back({lineStart - begin, p - lineStart});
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
    const TextEncoding encoding = encoding_.value_or(TextEncoding::Utf8);
    QByteArray out;
    out.reserve(byteOrderMark(encoding).size() + text_.size() + count());
    out.append(byteOrderMark(encoding));
    for (qsizetype i = 0; i < count(); ++i) {
        appendEncoded((*this)[i], encoding, out);
        appendEncoded(u"\n", encoding, out);
    }
    return out;
}

void LineList::saveToFile(const QString &path) const
{
    LineFileWriter writer(path, encoding_.value_or(TextEncoding::Utf8));
    for (qsizetype i = 0; i < count(); ++i)
        writer.addLine((*this)[i]);
    writer.commit();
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
