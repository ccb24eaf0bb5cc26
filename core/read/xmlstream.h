#pragma once
// XML from outside, read with expat a piece at a time, never as a tree.
//
// Nothing external is ever loaded: no external entity, no external DTD
// subset, no parameter entity. Bounds, each because a small document could
// otherwise take unbounded time, memory or stack:
//  - entity expansion: expat's amplification check, active once the parser
//    has handled kAmplificationThreshold bytes, allows the text handled to
//    grow to kMaxAmplification times the document read so far;
//  - entity references nested more than kMaxEntityNesting deep: expat 2.5
//    follows them by recursion, and about 22,000 levels overflow an 8 MiB
//    stack (1 MiB on Windows, a few MiB in the browser);
//  - elements with more than kMaxAttributesPerTag attributes, those the
//    document type adds included: the attributes of one ATTLIST repeat on
//    every element of that name;
//  - elements nested more than kMaxDepth deep: expat keeps about 150 bytes
//    for each open element, so a document of nothing but start tags would
//    take some 20 times its size.
// The text is taken as UTF-8 whatever its XML declaration says: it was
// decoded when it was loaded.
#include "pigmora/errors.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// The four characters XML counts as white space between and around its text.
inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline constexpr int kMaxAttributesPerTag = 1000;
inline constexpr int kMaxEntityNesting = 256;
inline constexpr std::int64_t kMaxDepth = 1'000'000;
inline constexpr float kMaxAmplification = 2.0f;
inline constexpr unsigned long long kAmplificationThreshold = 1ull << 20;

// The text is not well-formed XML, or it is past one of the bounds above.
// Lines count from 1; the column counts characters (not bytes) on that line
// from 1, up to where the problem was found.
class XmlError : public Error {
public:
    XmlError(std::string reason, std::int64_t line, std::int64_t column);
    const std::string &reason() const noexcept { return reason_; }
    std::int64_t line() const noexcept { return line_; }
    std::int64_t column() const noexcept { return column_; }

private:
    std::string reason_;
    std::int64_t line_;
    std::int64_t column_;
};

// The attributes of one start tag, for the time of the call.
class XmlAttributes {
public:
    explicit XmlAttributes(const char **pairs) : pairs_(pairs) {}
    // The value of the attribute whose name is exactly `name` and has no
    // prefix; a prefixed attribute never matches.
    std::optional<std::string_view> find(std::string_view name) const;

private:
    const char **pairs_; // name, value, ..., nullptr
};

// What the reader reports, in document order; each does nothing unless a
// handler says otherwise. A handler may throw: the parse stops and parse()
// throws it.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // namespaceUri is empty for an element in no namespace.
    virtual void startElement(std::string_view /*namespaceUri*/, std::string_view /*localName*/,
                              const XmlAttributes & /*attributes*/) {}
    virtual void endElement() {}
    // Character data, references replaced and line ends made LF; one run of
    // text may come in several calls.
    virtual void characters(std::string_view /*text*/) {}
    virtual void startCdata() {}
    virtual void endCdata() {}
    virtual void comment() {}
    virtual void processingInstruction() {}
};

class XmlStreamReader {
public:
    explicit XmlStreamReader(XmlHandler &handler);
    ~XmlStreamReader();
    XmlStreamReader(const XmlStreamReader &) = delete;
    XmlStreamReader &operator=(const XmlStreamReader &) = delete;

    // Reads the whole text, unless a handler calls stop(). bytesRead hears,
    // after each piece, how much of the text has been parsed. Throws XmlError
    // or what a handler threw. Once only.
    void parse(std::string_view text, const std::function<void(std::size_t bytesRead)> &bytesRead = {});

    // For the handlers: where the event they are told of begins. An event
    // that comes from an entity's text is placed at the reference.
    std::int64_t line() const;
    std::int64_t column() const;
    // Byte offset in the text; what stands there is the event's own text
    // only when the event did not come from a reference.
    std::uint64_t byteOffset() const;
    XmlError errorHere(std::string reason) const;
    // Ends the parse without a failure.
    void stop();

private:
    struct Callbacks;
    friend struct Callbacks;
    class EntityNesting;

    void fail(std::exception_ptr failure);

    XmlHandler &handler_;
    void *parser_;
    std::exception_ptr failure_;
    bool stopped_ = false;
    std::int64_t depth_ = 0;
    std::unique_ptr<EntityNesting> entities_;
};

// Namespace names compare this way: "HTTP://X" equals "http://x".
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace pigmora
