#include "conversion/xmltree.h"

#include <QHash>
#include <QXmlStreamEntityDeclarations>
#include <algorithm>
#include <limits>

namespace pigmora {

namespace {

// Large enough that the reader's per-token overhead does not show, small
// enough that the encoded piece it copies stays negligible.
constexpr qsizetype kFeedPiece = qsizetype(1) << 16;

bool isXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmedXml(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isXmlSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isXmlSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isXmlSpace(c.unicode()); });
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Line and column (from 1) of a position, counting line ends as the XML
// reader does: LF, CR LF and a lone CR each end a line.
std::pair<qint64, qint64> lineAndColumn(QStringView text, qsizetype position)
{
    qint64 line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < position; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, position - lineStart + 1};
}

// The name of a reference "&name;" at text[at], or empty when none is there.
// Stops at the first character no name can hold, so scanning every "&" of a
// text stays linear.
QStringView referenceAt(QStringView text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';')
            return text.sliced(at + 1, i - at - 1);
        if (isXmlSpace(c) || c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\''
            || c == u'/' || c == u'=')
            return {};
    }
    return {};
}

// The per-entity limit of the XML reader stops a "billion laughs" document,
// but not many references to one large entity, which can turn a small
// document into a text run of hundreds of megabytes inside the reader. So
// before the content is read, the expansion of every reference in the text is
// added up (an upper bound: references in comments count too) and held to
// the document's own size.
class EntityExpansionCheck {
public:
    EntityExpansionCheck(const QXmlStreamEntityDeclarations &declarations, qsizetype perEntityLimit)
        : perEntityLimit_(perEntityLimit)
    {
        for (const QXmlStreamEntityDeclaration &d : declarations) {
            // External entities are never loaded: their references give nothing.
            if (!d.systemId().isEmpty() || !d.publicId().isEmpty())
                continue;
            const QString name = d.name().toString();
            if (index_.contains(name))
                continue; // the first declaration binds
            index_.insert(name, qsizetype(entities_.size()));
            entities_.push_back({d.value().toString(), -1, false});
        }
        for (qsizetype i = 0; i < qsizetype(entities_.size()); ++i)
            computeExpansion(i);
    }

    bool isEmpty() const { return entities_.empty(); }

    // Throws when the references in text expand to more than budget characters.
    void check(QStringView text, qsizetype budget) const
    {
        qsizetype total = 0;
        for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
            const auto found = index_.constFind(referenceAt(text, at).toString());
            if (found == index_.constEnd())
                continue;
            total += entities_[std::size_t(*found)].expansion;
            if (total > budget) {
                const auto [line, column] = lineAndColumn(text, at);
                throw XmlError(
                    QStringLiteral("Entity references expand to more than %1 characters.").arg(budget),
                    line, column);
            }
        }
    }

private:
    struct Entity {
        QString value;
        qsizetype expansion; // -1 until known
        bool visiting;
    };

    // Length of the replacement text with nested references expanded, capped
    // just above the reader's limit (the reader fails such an entity anyway).
    // Walks the references with a stack of its own: a chain of thousands of
    // entities must not exhaust the call stack.
    void computeExpansion(qsizetype start)
    {
        struct Frame {
            qsizetype entity;
            qsizetype scanFrom;
            qsizetype total;
        };
        if (entities_[std::size_t(start)].expansion >= 0)
            return;
        std::vector<Frame> stack{{start, 0, 0}};
        entities_[std::size_t(start)].visiting = true;
        while (!stack.empty()) {
            Frame &frame = stack.back();
            Entity &entity = entities_[std::size_t(frame.entity)];
            const QStringView value = entity.value;
            const qsizetype at = value.indexOf(u'&', frame.scanFrom);
            if (at < 0 || frame.total > perEntityLimit_) {
                frame.total += value.size() - frame.scanFrom;
                entity.expansion = std::min(frame.total, perEntityLimit_ + 1);
                entity.visiting = false;
                const qsizetype done = entity.expansion;
                stack.pop_back();
                if (!stack.empty())
                    stack.back().total += done;
                continue;
            }
            frame.total += at - frame.scanFrom;
            const QStringView name = referenceAt(value, at);
            frame.scanFrom = name.isEmpty() ? at + 1 : at + name.size() + 2;
            const auto found = index_.constFind(name.toString());
            if (name.isEmpty() || found == index_.constEnd()) {
                frame.total += name.isEmpty() ? 1 : name.size() + 2; // a character reference or text
                continue;
            }
            Entity &nested = entities_[std::size_t(*found)];
            if (nested.expansion >= 0) {
                frame.total += nested.expansion;
            } else if (nested.visiting) {
                frame.total += perEntityLimit_ + 1; // recursive: the reader rejects it
            } else {
                nested.visiting = true;
                stack.push_back({*found, 0, 0});
            }
        }
    }

    qsizetype perEntityLimit_;
    std::vector<Entity> entities_;
    QHash<QString, qsizetype> index_;
};

} // namespace

bool equalIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

XmlError::XmlError(QString reason, qint64 line, qint64 column)
    : Error(QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason)),
      reason_(std::move(reason)), line_(line), column_(column) {}

// ---------------------------------------------------------------------------

XmlTextFeeder::XmlTextFeeder(QStringView text, QXmlStreamReader &reader, XmlReadProgress progress)
    : rest_(text), reader_(reader), progress_(std::move(progress)), size_(text.size()) {}

void XmlTextFeeder::feedPiece()
{
    // The reader asks for more once it has read everything fed so far.
    if (progress_)
        progress_(size_ - rest_.size());
    qsizetype size = std::min(kFeedPiece, rest_.size());
    // Never split a surrogate pair: each piece is encoded on its own.
    if (size < rest_.size() && rest_[size - 1].isHighSurrogate())
        --size;
    guard_.scan(rest_.first(size));
    reader_.addData(rest_.first(size).toString());
    rest_ = rest_.sliced(size);
}

QXmlStreamReader::TokenType XmlTextFeeder::readNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token == QXmlStreamReader::Invalid
            && reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !rest_.isEmpty()) {
            feedPiece();
            continue;
        }
        return token;
    }
}

void XmlTextFeeder::feedRest()
{
    while (!rest_.isEmpty())
        feedPiece();
}

// ---------------------------------------------------------------------------

class XmlTree::Builder {
public:
    Builder(XmlTree &tree, QStringView text, const XmlTreeFilter &filter,
            const XmlReadProgress &progress)
        : tree_(tree), text_(text), filter_(filter), feeder_(text, reader_, progress),
          storedLimit_(text.size() + std::max(kMinEntityExpansion, text.size()))
    {
    }

    void run()
    {
        // Room for the kept nodes of a typical document, so the vector is
        // not copied as it grows; pages never touched cost no memory.
        tree_.nodes_.reserve(std::size_t(std::min(text_.size() / 64 + 16, qsizetype(1) << 24)));
        tree_.nodes_.push_back(NodeData{}); // the document
        open_.push_back({0, -1, XmlKeepChildren});
        for (;;) {
            switch (feeder_.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            case QXmlStreamReader::Comment:
                leaf(XmlNodeKind::Comment);
                break;
            case QXmlStreamReader::ProcessingInstruction:
                leaf(XmlNodeKind::ProcessingInstruction);
                break;
            case QXmlStreamReader::DTD:
                documentType();
                break;
            case QXmlStreamReader::EndDocument:
                flushText();
                return;
            case QXmlStreamReader::Invalid:
                throw XmlError(reader_.errorString(), reader_.lineNumber(), reader_.columnNumber());
            default:
                // StartDocument, and references to entities that are never
                // loaded: they give no text and no node.
                break;
            }
            tokenStart_ = qsizetype(reader_.characterOffset());
        }
    }

private:
    struct Open {
        qsizetype node;
        qsizetype lastChild;
        int keep;
    };

    bool keepsChildren() const { return skipDepth_ == 0 && (open_.back().keep & XmlKeepChildren); }

    qint32 checkedIndex(qsizetype index) const
    {
        if (index >= std::numeric_limits<qint32>::max())
            fail(QStringLiteral("The document has too many nodes."));
        return qint32(index);
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw XmlError(reason, reader_.lineNumber(), reader_.columnNumber());
    }

    qsizetype store(QStringView s)
    {
        if (tree_.text_.size() + s.size() > storedLimit_)
            fail(QStringLiteral("The document expands to more than %1 characters.").arg(storedLimit_));
        const qsizetype start = tree_.text_.size();
        tree_.text_.append(s);
        return start;
    }

    qsizetype append(XmlNodeKind kind)
    {
        const qsizetype index = qsizetype(tree_.nodes_.size());
        NodeData node;
        node.kind = kind;
        tree_.nodes_.push_back(node);
        Open &parent = open_.back();
        if (parent.lastChild < 0)
            tree_.nodes_[std::size_t(parent.node)].firstChild = checkedIndex(index);
        else
            tree_.nodes_[std::size_t(parent.lastChild)].nextSibling = checkedIndex(index);
        parent.lastChild = index;
        return index;
    }

    void startElement()
    {
        if (!keepsChildren()) {
            ++skipDepth_;
            return;
        }
        flushText();
        const int parentKeep = open_.back().keep;
        const qsizetype index = append(XmlNodeKind::Element);
        NodeData &node = tree_.nodes_[std::size_t(index)];
        node.name = tree_.intern(reader_.qualifiedName());
        node.namespaceUri = tree_.intern(reader_.namespaceUri());
        node.line = qint32(std::min<qint64>(startTagLine(), std::numeric_limits<qint32>::max()));
        if (parentKeep & XmlKeepChildAttributes)
            storeAttributes(node);

        const int depth = int(open_.size()) - 1;
        const int keep = filter_.keep ? filter_.keep(depth, reader_.name(), parentKeep)
                                      : XmlKeepChildren | XmlKeepChildText | XmlKeepChildAttributes;
        open_.push_back({index, -1, keep});
    }

    // The reader's line is where the start tag ends. No '<' can stand inside
    // a tag, so the last one before the tag's end is where it begins; the
    // line breaks before it are counted once, as the document is read.
    qint64 startTagLine()
    {
        const qsizetype end = std::min(qsizetype(reader_.characterOffset()), text_.size());
        const qsizetype begin = end > 0 ? text_.lastIndexOf(u'<', end - 1) : -1;
        // Entity expansion can shift the reader's count away from the text.
        if (begin < 0 || !text_.sliced(begin + 1).startsWith(reader_.qualifiedName()))
            return reader_.lineNumber();
        if (begin < lineCursor_) {
            lineCursor_ = 0;
            linesBeforeCursor_ = 0;
        }
        for (qsizetype i = lineCursor_; i < begin; ++i) {
            const char16_t c = text_[i].unicode();
            if (c == u'\n' || (c == u'\r' && (i + 1 >= text_.size() || text_[i + 1] != u'\n')))
                ++linesBeforeCursor_;
        }
        lineCursor_ = begin;
        return linesBeforeCursor_ + 1;
    }

    void storeAttributes(NodeData &node)
    {
        node.data = qsizetype(tree_.attributes_.size());
        const QXmlStreamAttributes attributes = reader_.attributes();
        for (const QXmlStreamAttribute &a : attributes) {
            const QStringView name = a.qualifiedName();
            if (!filter_.attributes.isEmpty() && !filter_.attributes.contains(name))
                continue;
            const QStringView value = a.value();
            const qsizetype start = store(value);
            tree_.attributes_.push_back({tree_.intern(name), start, value.size()});
        }
        node.size = qsizetype(tree_.attributes_.size()) - node.data;
    }

    void endElement()
    {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return;
        }
        flushText();
        open_.pop_back();
        if (open_.size() == 1)
            feeder_.feedRest();
    }

    void characters()
    {
        if (!keepsChildren())
            return;
        const QStringView text = reader_.text();
        if (reader_.isCDATA()) {
            // A CDATA section is a node of its own, never merged with text.
            flushText();
            const QStringView content = trimmedXml(text);
            if (content.isEmpty())
                return;
            textNode(XmlNodeKind::CData, content);
            return;
        }
        if (open_.back().keep & XmlKeepChildText)
            appendToRun(text);
        else if (!runHasText_ && !reader_.isWhitespace())
            runHasText_ = !isBlank(text);
    }

    // The reader may hand one run over in several pieces. While they stand in
    // the document as they are (no references, no CR LF), the run is a range
    // of the document and costs no copy.
    void appendToRun(QStringView piece)
    {
        if (!runCopied_) {
            if (runStart_ < 0)
                runStart_ = runEnd_ = tokenStart_;
            if (tokenStart_ == runEnd_ && runEnd_ + piece.size() <= text_.size()
                && text_.sliced(runEnd_, piece.size()) == piece) {
                runEnd_ += piece.size();
                return;
            }
            run_ = text_.sliced(runStart_, runEnd_ - runStart_).toString();
            runCopied_ = true;
        }
        run_.append(piece);
    }

    void flushText()
    {
        if (runCopied_) {
            const QStringView content = trimmedXml(run_);
            if (!content.isEmpty())
                textNode(XmlNodeKind::Text, content);
            run_.resize(0);
        } else if (runStart_ >= 0) {
            const QStringView content = trimmedXml(text_.sliced(runStart_, runEnd_ - runStart_));
            if (!content.isEmpty())
                textNode(XmlNodeKind::Text, content, content.data() - text_.data());
        } else if (runHasText_) {
            textNode(XmlNodeKind::Text, {});
        }
        runStart_ = runEnd_ = -1;
        runCopied_ = false;
        runHasText_ = false;
    }

    // sourceOffset: where content stands in the document, when it does.
    void textNode(XmlNodeKind kind, QStringView content, qsizetype sourceOffset = -1)
    {
        const bool keepText = open_.back().keep & XmlKeepChildText;
        const qsizetype index = append(kind);
        if (keepText) {
            const qsizetype start = sourceOffset >= 0 ? sourceOffset : store(content);
            NodeData &node = tree_.nodes_[std::size_t(index)];
            node.data = start;
            node.size = content.size();
            node.inSource = sourceOffset >= 0;
        }
    }

    void leaf(XmlNodeKind kind)
    {
        if (!keepsChildren())
            return;
        flushText();
        append(kind);
    }

    void documentType()
    {
        const QXmlStreamEntityDeclarations declarations = reader_.entityDeclarations();
        if (!declarations.isEmpty()) {
            const EntityExpansionCheck check(declarations, reader_.entityExpansionLimit());
            if (!check.isEmpty())
                check.check(text_, std::max(kMinEntityExpansion, text_.size()));
        }
        leaf(XmlNodeKind::DocumentType);
    }

    XmlTree &tree_;
    QStringView text_;
    const XmlTreeFilter &filter_;
    QXmlStreamReader reader_;
    XmlTextFeeder feeder_;
    qsizetype storedLimit_;
    std::vector<Open> open_;
    qsizetype skipDepth_ = 0;
    qsizetype lineCursor_ = 0;
    qint64 linesBeforeCursor_ = 0;
    qsizetype tokenStart_ = 0;
    qsizetype runStart_ = -1;
    qsizetype runEnd_ = -1;
    bool runCopied_ = false;
    QString run_;
    bool runHasText_ = false;
};

// ---------------------------------------------------------------------------

XmlTree XmlTree::parse(QStringView text, const XmlTreeFilter &filter, const XmlReadProgress &progress)
{
    XmlTree tree;
    tree.source_ = text;
    Builder(tree, text, filter, progress).run();
    return tree;
}

qint32 XmlTree::intern(QStringView s)
{
    const std::u16string_view key(s.utf16(), std::size_t(s.size()));
    if (const auto found = stringIndex_.find(key); found != stringIndex_.end())
        return found->second;
    const qint32 index = qint32(strings_.size());
    strings_.push_back(s.toString());
    stringIndex_.emplace(std::u16string(key), index);
    return index;
}

XmlTree::Node XmlTree::documentElement() const
{
    Node last = kNoNode;
    if (nodes_.empty())
        return last;
    for (Node child = firstChild(0); child != kNoNode; child = nextSibling(child)) {
        if (kind(child) == XmlNodeKind::Element)
            last = child;
    }
    return last;
}

XmlTree::Node XmlTree::firstChild(Node node) const
{
    return node == kNoNode ? kNoNode : nodes_[std::size_t(node)].firstChild;
}

qsizetype XmlTree::childCount(Node node) const
{
    qsizetype count = 0;
    for (Node child = firstChild(node); child != kNoNode; child = nextSibling(child))
        ++count;
    return count;
}

QStringView XmlTree::qualifiedName(Node element) const
{
    return string(nodes_[std::size_t(element)].name);
}

QStringView XmlTree::localName(Node element) const
{
    const QStringView name = qualifiedName(element);
    return name.sliced(name.indexOf(u':') + 1);
}

QStringView XmlTree::namespaceUri(Node element) const
{
    return string(nodes_[std::size_t(element)].namespaceUri);
}

std::optional<QStringView> XmlTree::attribute(Node element, QStringView qualifiedName) const
{
    if (element == kNoNode || kind(element) != XmlNodeKind::Element)
        return std::nullopt;
    const NodeData &node = nodes_[std::size_t(element)];
    for (qsizetype i = node.data; i < node.data + node.size; ++i) {
        const Attribute &a = attributes_[std::size_t(i)];
        if (string(a.name) == qualifiedName)
            return QStringView(text_).sliced(a.valueStart, a.valueSize);
    }
    return std::nullopt;
}

QStringView XmlTree::text(Node node) const
{
    const NodeData &n = nodes_[std::size_t(node)];
    return (n.inSource ? source_ : QStringView(text_)).sliced(n.data, n.size);
}

XmlTree::Node XmlTree::childElement(Node parent, QStringView name) const
{
    return parent == kNoNode ? kNoNode : qualifyingElement(parent, firstChild(parent), name);
}

XmlTree::Node XmlTree::nextChildElement(Node parent, Node after, QStringView name) const
{
    return parent == kNoNode || after == kNoNode ? kNoNode
                                                 : qualifyingElement(parent, nextSibling(after), name);
}

XmlTree::Node XmlTree::qualifyingElement(Node parent, Node from, QStringView name) const
{
    const qint32 parentNamespace = nodes_[std::size_t(parent)].namespaceUri;
    const QStringView parentUri = parentNamespace < 0 ? QStringView() : string(parentNamespace);
    for (Node child = from; child != kNoNode; child = nextSibling(child)) {
        if (kind(child) != XmlNodeKind::Element)
            continue;
        if (qualifiedName(child) != name && localName(child) != name)
            continue;
        const qint32 childNamespace = nodes_[std::size_t(child)].namespaceUri;
        if (!parentUri.isEmpty() && childNamespace != parentNamespace
            && !equalIgnoringAsciiCase(namespaceUri(child), parentUri))
            continue;
        return child;
    }
    return kNoNode;
}

XmlTree::Value XmlTree::value(Node element) const
{
    const Node child = firstChild(element);
    if (child == kNoNode)
        return {Value::Empty, {}, {}};
    if (nextSibling(child) != kNoNode)
        return {Value::SeveralNodes, {}, {}};
    const XmlNodeKind childKind = kind(child);
    if (childKind == XmlNodeKind::Text || childKind == XmlNodeKind::CData)
        return {Value::Text, text(child), childKind};
    return {Value::NotText, {}, childKind};
}

} // namespace pigmora
