#pragma once
// An ordered list of lines loaded from a text file, with the encoding its
// byte-order mark named. Lines are views into one text buffer, so a
// million-line table costs its text plus two numbers a line.
#include "conversion/textcodec.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace pigmora {

// The most bytes a load reads before the NUL that ends the text: the build's
// PIGMORA_MAX_INPUT_BYTES, or less when the environment variable of that name
// asks for less (the tests do).
qint64 inputSizeLimit();

class LineList {
public:
    LineList() = default;

    // Load: mark detection, strict decoding, lines split at CR, LF and CR LF;
    // a NUL ends the text, and nothing after it is read. Throws FileReadError
    // (also for more than inputSizeLimit() bytes before the NUL) or
    // DecodeError; the list is unchanged on failure.
    void loadFromFile(const QString &path);
    void loadFromDevice(QIODevice &device, const QString &name); // name: for messages
    void loadFromBytes(QByteArrayView bytes);
    static LineList fromFile(const QString &path);
    static LineList fromBytes(QByteArrayView bytes);
    static LineList fromLines(const QStringList &lines);

    qsizetype count() const { return qsizetype(spans_.size()); }
    bool isEmpty() const { return spans_.empty(); }
    // Throws ListIndexError outside 0..count()-1.
    QStringView at(qsizetype index) const;
    // Unchecked. Views stay valid until the list is changed.
    QStringView operator[](qsizetype index) const
    {
        return QStringView(text_).sliced(spans_[index].start, spans_[index].length);
    }

    void add(QStringView line);
    void clear(); // removes the lines; the remembered encoding stays
    // Index of the first line equal to text ignoring letter case, or -1.
    qsizetype indexOf(QStringView text) const;

    // Encoding detected by the last load; none when never loaded.
    std::optional<TextEncoding> encoding() const { return encoding_; }
    // The whole decoded text of the last load, up to and including the NUL
    // that ended it.
    QStringView loadedText() const { return QStringView(text_).left(loadedLength_); }

    // What saving writes: the mark of the remembered encoding (UTF-8 when
    // none), then every line followed by LF.
    QByteArray toBytes() const;

    QStringList toStringList() const;
    QString join(QChar separator) const;

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    struct SplitState {
        std::vector<Span> spans;
        qsizetype lineStart = 0;
        bool afterCr = false; // the last piece ended in CR: an LF opening the next is its partner
        bool stopped = false; // a NUL ended the lines
    };
    // Adds the lines that end within text[from, to); pieces arrive in order.
    // Fills into with at most the given number of bytes; 0 at the end.
    using ByteReader = std::function<qint64(char *into, qint64 most)>;
    void load(const QString &name, qint64 sizeHint, const ByteReader &read);
    static void splitRange(const char16_t *text, qsizetype from, qsizetype to, SplitState &state);
    void finishSplit(qsizetype end, SplitState &state);

    QString text_;
    qsizetype loadedLength_ = 0;
    std::vector<Span> spans_;
    std::optional<TextEncoding> encoding_;
};

} // namespace pigmora
