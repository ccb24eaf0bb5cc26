#pragma once
// A compact, read-only XML tree built from QXmlStreamReader.
//
// Nodes live in one vector and name each other by index, so building and
// destroying a tree of any depth needs no recursion. Text runs are trimmed of
// XML white space (blank, TAB, CR, LF) and dropped when nothing is left, so
// the white space between elements never becomes a node. A document type
// declaration is one node without content. Nothing external is ever loaded,
// and entity references may expand to no more text than the document itself
// holds (at least kMinEntityExpansion characters).
//
// A filter may keep the tree to the paths a reader will visit: the parser
// still checks the whole document, but dropped subtrees cost no memory. Text
// that stands in the document as the tree gives it is not copied: the tree
// refers to the text it was parsed from, which must outlive it.
#include "conversion/errors.h"
#include "conversion/xmlguard.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pigmora {

// The text is not well-formed XML, or its entity references expand too far.
// As the XML reader reports them, lines count from 1 and the column is the
// number of characters read on that line.
class XmlError : public Error {
public:
    XmlError(QString reason, qint64 line, qint64 column);
    const QString &reason() const noexcept { return reason_; }
    qint64 line() const noexcept { return line_; }
    qint64 column() const noexcept { return column_; }

private:
    QString reason_;
    qint64 line_;
    qint64 column_;
};

enum class XmlNodeKind : quint8 {
    Document, // the invisible parent of the top-level nodes
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    DocumentType,
};

// What the tree keeps of an element's children (flags).
enum XmlKeep : quint8 {
    XmlDropChildren = 0,
    XmlKeepChildren = 1,        // every child node, in order
    XmlKeepChildText = 2,       // and the content of the text and CDATA children
    XmlKeepChildAttributes = 4, // and the attributes of the element children
    XmlKeepFlags = 0xFF         // the bits above are the filter's own
};

// Told, as the parse moves on, how many characters of the text it has read.
using XmlReadProgress = std::function<void(qsizetype charactersRead)>;

struct XmlTreeFilter {
    // Called for each kept element, the document element at depth 0 (whose
    // parent's value is XmlKeepChildren). A filter may mark the value it
    // returns with bits above XmlKeepFlags, to tell its children's paths apart.
    std::function<int(int depth, QStringView localName, int parentKeep)> keep;
    // Full names of the attributes stored where attributes are kept; every
    // attribute when empty.
    QStringList attributes;
};

class XmlTree {
public:
    using Node = qsizetype;
    // Stands for an element that is not there: it has no children, and every
    // lookup under it finds nothing.
    static constexpr Node kNoNode = -1;

    // The whole text is parsed; without a filter every node is kept. The
    // tree refers to text. Throws XmlError.
    static XmlTree parse(QStringView text, const XmlTreeFilter &filter = {},
                         const XmlReadProgress &progress = {});

    // The last element at the top level; kNoNode when there is none.
    Node documentElement() const;

    XmlNodeKind kind(Node node) const { return nodes_[std::size_t(node)].kind; }
    Node firstChild(Node node) const;
    Node nextSibling(Node node) const { return nodes_[std::size_t(node)].nextSibling; }
    qsizetype childCount(Node node) const;
    // Line (from 1) where an element's start tag begins.
    qint64 line(Node node) const { return nodes_[std::size_t(node)].line; }

    QStringView qualifiedName(Node element) const;
    QStringView localName(Node element) const;
    QStringView namespaceUri(Node element) const;
    // The value of the attribute with exactly this full name.
    std::optional<QStringView> attribute(Node element, QStringView qualifiedName) const;
    // Trimmed content of a text or CDATA node whose text was kept.
    QStringView text(Node node) const;

    // The first child element whose full or local name is name (case counts).
    // When the parent has a namespace, only children in that namespace
    // qualify, the URIs compared ignoring ASCII case.
    Node childElement(Node parent, QStringView name) const;
    // The next such child of parent after `after` (a child of parent).
    Node nextChildElement(Node parent, Node after, QStringView name) const;

    // What an element holds as a value.
    struct Value {
        enum Status { Empty, Text, SeveralNodes, NotText } status;
        QStringView text;          // for Text
        XmlNodeKind kind{};        // for NotText: the kind of the single child
    };
    Value value(Node element) const;

private:
    struct NodeData {
        qsizetype data = 0;        // text: offset in text_; element: first attribute
        qsizetype size = 0;        // text: length; element: attribute count
        qint32 firstChild = -1;
        qint32 nextSibling = -1;
        qint32 name = -1;          // element: index in strings_
        qint32 namespaceUri = -1;  // element: index in strings_
        qint32 line = 0;
        XmlNodeKind kind = XmlNodeKind::Document;
        bool inSource = false;     // text: data is an offset in source_
    };
    struct Attribute {
        qint32 name;
        qsizetype valueStart;
        qsizetype valueSize;
    };
    struct StringViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const noexcept
        {
            return std::hash<std::u16string_view>{}(s);
        }
    };

    class Builder;
    friend class Builder;

    qint32 intern(QStringView s);
    // The first child of parent from `from` on that childElement accepts.
    Node qualifyingElement(Node parent, Node from, QStringView name) const;
    QStringView string(qint32 index) const { return strings_[std::size_t(index)]; }

    QStringView source_;
    std::vector<NodeData> nodes_;
    std::vector<Attribute> attributes_;
    QString text_;
    std::vector<QString> strings_;
    std::unordered_map<std::u16string, qint32, StringViewHash, std::equal_to<>> stringIndex_;
};

// Namespace names compare this way: "HTTP://X" equals "http://x".
bool equalIgnoringAsciiCase(QStringView a, QStringView b);

// At least this many characters of entity expansion are allowed in any document.
inline constexpr qsizetype kMinEntityExpansion = qsizetype(1) << 20;

// Feeds a decoded text to a QXmlStreamReader piece by piece, so the reader
// never holds an encoded copy of a large document. Text handed over as
// QString makes the reader ignore the encoding declaration, which is right:
// the text is already decoded.
class XmlTextFeeder {
public:
    XmlTextFeeder(QStringView text, QXmlStreamReader &reader, XmlReadProgress progress = {});
    // The next token; more text is fed whenever the reader runs dry.
    QXmlStreamReader::TokenType readNext();
    // Feeds everything left. Must be called once the document element has
    // ended: a reader that runs dry after it reports the end of the document
    // and would never see trailing content.
    void feedRest();

private:
    void feedPiece();

    QStringView rest_;
    QXmlStreamReader &reader_;
    XmlReadProgress progress_;
    qsizetype size_;
    XmlAttributeGuard guard_;
};

} // namespace pigmora
