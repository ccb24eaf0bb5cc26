#include "core/read/xmlstream.h"

// The amplification check is declared only for a library built with DTD
// support; one built without it fails to link, which is what we want.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace pigmora {

namespace {

// Large enough that the cost of each call into expat does not show, small
// enough that its copy of the piece stays negligible and the bar moves.
constexpr std::size_t kPiece = std::size_t(1) << 16;
// expat takes an int length.
constexpr std::size_t kLargestPiece = std::size_t(1) << 30;
// Cannot stand in XML 1.0 text, so it cannot stand in a namespace name.
constexpr char kNamespaceSeparator = '\x01';

XML_Parser xml(void *parser)
{
    return static_cast<XML_Parser>(parser);
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isNameEnd(char c)
{
    return c == ';' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' || c == '\t'
           || c == '\n' || c == '\r';
}

// expat's own words, but for the limit we set.
std::string reason(XML_Error error)
{
    static_assert(kMaxAmplification == float(int(kMaxAmplification)), "said as a whole number");
    if (error == XML_ERROR_AMPLIFICATION_LIMIT_BREACH)
        return "entity references make the document more than " + std::to_string(int(kMaxAmplification))
               + " times as long";
    return XML_ErrorString(error);
}

} // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

XmlError::XmlError(std::string reason, std::int64_t line, std::int64_t column)
    : Error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason),
      reason_(std::move(reason)), line_(line), column_(column)
{
}

std::optional<std::string_view> XmlAttributes::find(std::string_view name) const
{
    for (const char **a = pairs_; *a; a += 2) {
        if (name == a[0])
            return std::string_view(a[1]);
    }
    return std::nullopt;
}

// How deep references to the internal general entities nest. All of them are
// declared before the document element, where expat would first follow one.
class XmlStreamReader::EntityNesting {
public:
    void declare(std::string_view name, std::string_view value, std::int64_t line, std::int64_t column)
    {
        // The first declaration binds, for expat as for us.
        if (!index_.emplace(std::string(name), entities_.size()).second)
            return;
        entities_.push_back({std::string(value), line, column, 0});
    }

    // Throws at the declaration of the first entity that nests too deep.
    void check()
    {
        for (std::size_t i = 0; i < entities_.size(); ++i) {
            if (depth(i) > kMaxEntityNesting) {
                throw XmlError("entity references nest more than " + std::to_string(kMaxEntityNesting) + " deep",
                               entities_[i].line, entities_[i].column);
            }
        }
    }

private:
    struct Entity {
        std::string value;
        std::int64_t line;
        std::int64_t column;
        int depth; // 0 while unknown, -1 while being measured
    };

    // The next reference to a declared entity in value from `from`, with where
    // the scan goes on; none when the value holds no further one.
    std::optional<std::size_t> nextReference(const std::string &value, std::size_t &from) const
    {
        for (std::size_t at = value.find('&', from); at != std::string::npos; at = value.find('&', at + 1)) {
            std::size_t end = at + 1;
            while (end < value.size() && !isNameEnd(value[end]))
                ++end;
            from = end;
            if (end == at + 1 || end >= value.size() || value[end] != ';' || value[at + 1] == '#')
                continue;
            const auto found = index_.find(value.substr(at + 1, end - at - 1));
            if (found != index_.end())
                return found->second;
        }
        from = value.size();
        return std::nullopt;
    }

    // Levels of expansion below and including `start`, walked with a stack of
    // our own: the chains it measures are the ones that would overflow ours.
    // A reference back into the chain adds nothing: expat refuses it when
    // it is met.
    int depth(std::size_t start)
    {
        struct Frame {
            std::size_t entity;
            std::size_t scanFrom;
            int deepest;
        };
        if (entities_[start].depth > 0)
            return entities_[start].depth;
        std::vector<Frame> stack{{start, 0, 0}};
        entities_[start].depth = -1;
        while (!stack.empty()) {
            Frame &frame = stack.back();
            const std::optional<std::size_t> next = nextReference(entities_[frame.entity].value, frame.scanFrom);
            if (next) {
                Entity &nested = entities_[*next];
                if (nested.depth > 0)
                    frame.deepest = std::max(frame.deepest, nested.depth);
                else if (nested.depth == 0 && stack.size() <= std::size_t(kMaxEntityNesting)) {
                    nested.depth = -1;
                    stack.push_back({*next, 0, 0});
                } else if (nested.depth == 0) {
                    return kMaxEntityNesting + 1; // deep enough to refuse
                }
                continue;
            }
            const int done = frame.deepest + 1;
            entities_[frame.entity].depth = done;
            stack.pop_back();
            if (!stack.empty())
                stack.back().deepest = std::max(stack.back().deepest, done);
        }
        return entities_[start].depth;
    }

    std::vector<Entity> entities_;
    std::unordered_map<std::string, std::size_t> index_;
};

// expat is C: an exception must not pass through it. Each callback keeps
// what its handler threw and stops the parse, and parse() throws it.
struct XmlStreamReader::Callbacks {
    template <typename Call>
    static void guarded(void *data, Call &&call)
    {
        XmlStreamReader &reader = *static_cast<XmlStreamReader *>(data);
        // expat may still report an event or two after a stop.
        if (reader.failure_ || reader.stopped_)
            return;
        try {
            call(reader);
        } catch (...) {
            reader.fail(std::current_exception());
        }
    }

    static void XMLCALL start(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        guarded(data, [&](XmlStreamReader &reader) {
            if (++reader.depth_ > kMaxDepth)
                throw reader.errorHere("elements nested more than " + std::to_string(kMaxDepth) + " deep");
            int count = 0;
            for (const XML_Char **a = attributes; *a; a += 2) {
                if (++count > kMaxAttributesPerTag)
                    throw reader.errorHere("a start tag with more than " + std::to_string(kMaxAttributesPerTag)
                                           + " attributes");
            }
            const std::string_view qualified(name);
            const std::size_t separator = qualified.find(kNamespaceSeparator);
            if (separator == std::string_view::npos)
                reader.handler_.startElement({}, qualified, XmlAttributes(attributes));
            else
                reader.handler_.startElement(qualified.substr(0, separator), qualified.substr(separator + 1),
                                             XmlAttributes(attributes));
        });
    }

    static void XMLCALL end(void *data, const XML_Char *)
    {
        guarded(data, [](XmlStreamReader &reader) {
            --reader.depth_;
            reader.handler_.endElement();
        });
    }

    static void XMLCALL characters(void *data, const XML_Char *text, int length)
    {
        guarded(data, [&](XmlStreamReader &reader) {
            reader.handler_.characters(std::string_view(text, std::size_t(length)));
        });
    }

    static void XMLCALL startCdata(void *data)
    {
        guarded(data, [](XmlStreamReader &reader) { reader.handler_.startCdata(); });
    }

    static void XMLCALL endCdata(void *data)
    {
        guarded(data, [](XmlStreamReader &reader) { reader.handler_.endCdata(); });
    }

    static void XMLCALL comment(void *data, const XML_Char *)
    {
        guarded(data, [](XmlStreamReader &reader) { reader.handler_.comment(); });
    }

    static void XMLCALL instruction(void *data, const XML_Char *, const XML_Char *)
    {
        guarded(data, [](XmlStreamReader &reader) { reader.handler_.processingInstruction(); });
    }

    static void XMLCALL entity(void *data, const XML_Char *name, int isParameterEntity, const XML_Char *value,
                               int length, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        // Parameter entities are never expanded, external ones never loaded.
        if (isParameterEntity || !value)
            return;
        guarded(data, [&](XmlStreamReader &reader) {
            reader.entities_->declare(name, std::string_view(value, std::size_t(length)), reader.line(),
                                      reader.column());
        });
    }

    static void XMLCALL endDoctype(void *data)
    {
        guarded(data, [](XmlStreamReader &reader) { reader.entities_->check(); });
    }
};

XmlStreamReader::XmlStreamReader(XmlHandler &handler)
    : handler_(handler), parser_(XML_ParserCreateNS("UTF-8", kNamespaceSeparator)),
      entities_(std::make_unique<EntityNesting>())
{
    if (!parser_)
        throw std::bad_alloc();
    XML_Parser parser = xml(parser_);
    XML_SetUserData(parser, this);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (!XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification)
        || !XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold)) {
        XML_ParserFree(parser);
        throw Error("the XML library was built without its protection against entity expansion");
    }
    XML_SetElementHandler(parser, Callbacks::start, Callbacks::end);
    XML_SetCharacterDataHandler(parser, Callbacks::characters);
    XML_SetCdataSectionHandler(parser, Callbacks::startCdata, Callbacks::endCdata);
    XML_SetCommentHandler(parser, Callbacks::comment);
    XML_SetProcessingInstructionHandler(parser, Callbacks::instruction);
    XML_SetEntityDeclHandler(parser, Callbacks::entity);
    XML_SetEndDoctypeDeclHandler(parser, Callbacks::endDoctype);
}

XmlStreamReader::~XmlStreamReader()
{
    XML_ParserFree(xml(parser_));
}

void XmlStreamReader::fail(std::exception_ptr failure)
{
    failure_ = std::move(failure);
    XML_StopParser(xml(parser_), XML_FALSE);
}

void XmlStreamReader::stop()
{
    stopped_ = true;
    XML_StopParser(xml(parser_), XML_FALSE);
}

void XmlStreamReader::parse(std::string_view text, const std::function<void(std::size_t)> &bytesRead)
{
    XML_Parser parser = xml(parser_);
    std::size_t fed = 0;
    do {
        // expat parses a token again from its start each time more text
        // comes, so one token longer than many pieces (a huge start tag or
        // comment) would cost the square of its length: the next piece is
        // never smaller than what expat still holds.
        const XML_Index parsed = XML_GetCurrentByteIndex(parser);
        const std::size_t pending = parsed < 0 ? 0 : fed - std::min(fed, std::size_t(parsed));
        const std::size_t size = std::min({text.size() - fed, std::max(kPiece, pending), kLargestPiece});
        const bool last = fed + size == text.size();
        const XML_Status status = XML_Parse(parser, text.data() + fed, int(size), last);
        fed += size;
        if (failure_)
            std::rethrow_exception(failure_);
        if (stopped_)
            return;
        if (status != XML_STATUS_OK)
            throw XmlError(reason(XML_GetErrorCode(parser)), line(), column());
        if (bytesRead)
            bytesRead(fed);
    } while (fed < text.size());
}

std::int64_t XmlStreamReader::line() const
{
    return std::int64_t(XML_GetCurrentLineNumber(xml(parser_)));
}

std::int64_t XmlStreamReader::column() const
{
    return std::int64_t(XML_GetCurrentColumnNumber(xml(parser_))) + 1;
}

std::uint64_t XmlStreamReader::byteOffset() const
{
    const XML_Index offset = XML_GetCurrentByteIndex(xml(parser_));
    return offset < 0 ? 0 : std::uint64_t(offset);
}

XmlError XmlStreamReader::errorHere(std::string reason) const
{
    return XmlError(std::move(reason), line(), column());
}

} // namespace pigmora
