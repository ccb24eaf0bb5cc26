#pragma once
// An ordered list of lines loaded from a text file, with the encoding its
// byte-order mark named. The text is UTF-8 in one buffer (a UTF-8 file is read
// straight into it and checked in place; a UTF-16 file is decoded into it
// once), and each line is a view into it: a million-line table costs its text
// plus four bytes a line, where the line ends. A line starts after the line
// break that ends the one before it; added lines follow the loaded text, each
// ended by a NUL of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// The encodings text files come in; text inside the program is UTF-8.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

// A front end that measures or hands on the lines' text walks their UTF-8.
// Reads one sequence at p: its length, 0 when the bytes end before it does,
// -1 when it is invalid (overlong, a surrogate, beyond U+10FFFF, a stray
// byte); codePoint holds it.
int readUtf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &codePoint);
// Appends the UTF-8 of a code point.
void appendUtf8(char32_t codePoint, std::string &out);

class InputSource;

class LineList {
public:
    LineList() = default;
    LineList(const LineList &other);
    LineList(LineList &&other) noexcept;
    LineList &operator=(LineList other) noexcept;
    ~LineList();

    // Load: mark detection, strict decoding, lines split at CR, LF and CR LF;
    // a NUL ends the text, and nothing after it is read. Throws FileReadError
    // (also for more than inputSizeLimit() bytes before the NUL) or
    // DecodeError; the list is unchanged on failure.
    void loadFromFile(const std::string &path);
    void loadFrom(InputSource &source);
    // The same, when firstBytes were already read from the source (to tell
    // the kind of file by them): they count as its first bytes.
    void loadFrom(InputSource &source, std::string_view firstBytes);
    void loadFromBytes(std::string_view bytes);
    // Loads a text as its bytes arrive, by the rules of the loads above, and
    // shows the lines complete so far meanwhile: a front end that is handed
    // a file in pieces works on its first lines while the rest arrives.
    class Loader;

    static LineList fromFile(const std::string &path);
    static LineList fromBytes(std::string_view bytes);

    std::int64_t count() const { return std::int64_t(ends_.size()); }
    bool isEmpty() const { return ends_.empty(); }
    // Throws ListIndexError outside 0..count()-1.
    std::string_view at(std::int64_t index) const;
    // Unchecked. Views stay valid until the list is changed.
    std::string_view operator[](std::int64_t index) const
    {
        const std::size_t i = std::size_t(index);
        std::size_t start;
        if (i == loadedCount_) {
            start = addedStart_;
        } else if (i == 0) {
            start = 0;
        } else {
            // CR LF ends a line as one break; CR, LF and NUL alone as one byte.
            const std::size_t end = ends_[i - 1];
            start = end + (text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
        }
        return {text_ + start, ends_[i] - start};
    }

    void add(std::string_view line);
    void clear(); // removes the lines; the remembered encoding stays
    // Removes the lines but keeps the loaded text: a CxF3 document is read
    // from its text whole, and its lines only cost memory then.
    void forgetLines();
    // Index of the first line equal to text ignoring letter case, or -1.
    std::int64_t indexOf(std::string_view text) const;

    // Encoding detected by the last load; none when never loaded.
    std::optional<TextEncoding> encoding() const { return encoding_; }
    // Where the NUL that ended the last load's text stood, as a byte offset
    // in the file (the mark counted), and how many bytes followed it: -1
    // where that is not known (a source of no known size that goes on).
    // Nothing when no NUL ended the text.
    struct NulEnd {
        std::int64_t offset = 0;
        std::int64_t bytesAfter = -1;
    };
    std::optional<NulEnd> nulEnd() const
    {
        if (nulOffset_ < 0)
            return std::nullopt;
        return NulEnd{nulOffset_, bytesAfterNul_};
    }
    // The whole text of the last load in UTF-8, up to and including the NUL
    // that ended it.
    std::string_view loadedText() const { return {text_, loadedLength_}; }

    // What saving writes: the mark of the remembered encoding (UTF-8 when
    // none), then every line followed by LF.
    std::string toBytes() const;

    // Every line as a view, for readers that walk the lines freely.
    std::vector<std::string_view> views() const;

private:
    struct SplitState;

    void load(InputSource *source, std::string_view bytes);
    void reserveText(std::size_t capacity);
    // Adds the ends of the lines that end in text[from, to) to ends_.
    void splitRange(std::size_t from, std::size_t to, SplitState &state);

    char *text_ = nullptr; // malloc'd: grown without first being zeroed
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t loadedLength_ = 0;
    std::vector<std::uint32_t> ends_; // where each line's text ends
    std::size_t loadedCount_ = 0;     // lines of the last load; added ones follow
    std::size_t addedStart_ = 0;      // where the first added line starts
    std::optional<TextEncoding> encoding_;
    std::int64_t nulOffset_ = -1;
    std::int64_t bytesAfterNul_ = -1;
};

class LineList::Loader {
public:
    // sizeHint: the bytes expected, so the text is given its room once;
    // name: the source's, for the error past inputSizeLimit().
    explicit Loader(std::int64_t sizeHint = 0, std::string name = {});
    Loader(Loader &&) noexcept;
    Loader &operator=(Loader &&) noexcept;
    ~Loader();

    // Room for at most `most` of the next bytes (none once a NUL has ended
    // the text), and how many were put there: a UTF-8 text's bytes are read
    // straight into place. commit() throws FileReadError (past the limit)
    // or DecodeError; the loader is of no use after a throw.
    std::span<char> room(std::size_t most);
    void commit(std::size_t got);
    // room() and commit() for bytes at hand.
    void feed(std::string_view bytes);
    bool ended() const { return ended_; }
    // Whether bytes were handed over after the NUL that ended the text.
    bool bytesAfterNul() const { return bytesAfterNul_; }

    // The lines complete so far: every line but one still unended. Valid
    // until the next room() or commit().
    const LineList &lines() const { return list_; }

    // The list as loadFrom() makes it. Throws DecodeError when the text
    // ends inside a sequence.
    LineList finish();

private:
    struct Decoding;

    void start();
    void accept(std::size_t got);

    std::string name_;
    std::int64_t sizeHint_;
    LineList list_;
    std::unique_ptr<Decoding> decoding_; // once the first bytes have told the encoding
    char head_[3] = {};
    std::size_t headSize_ = 0;
    bool ended_ = false;
    bool bytesAfterNul_ = false;
};

} // namespace pigmora
