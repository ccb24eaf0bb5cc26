#include "conversion/cxf.h"
#include "conversion/texts.h"
#include "conversion/xmltree.h"

#include <array>

namespace pigmora {

namespace {

constexpr QStringView kResources = u"Resources";
constexpr QStringView kObjectCollection = u"ObjectCollection";
constexpr QStringView kColorValues = u"ColorValues";
constexpr QStringView kColorCIELab = u"ColorCIELab";
constexpr QStringView kName = u"Name";
constexpr std::array<QStringView, 3> kLabValues = {u"L", u"A", u"B"};

// Lookups only ever visit document element / Resources / ObjectCollection /
// every child / ColorValues / ColorCIELab / L, A or B / their content. Keeping
// just those paths (by local name, which every full-name match also has)
// leaves out spectra and device colours, most of a real document.
int keepLookupPaths(int depth, QStringView localName)
{
    switch (depth) {
    case 0:
        return XmlKeepChildren;
    case 1:
        return localName == kResources ? XmlKeepChildren : XmlDropChildren;
    case 2:
        return localName == kObjectCollection ? XmlKeepChildren | XmlKeepChildAttributes
                                              : XmlDropChildren;
    case 3:
        return XmlKeepChildren;
    case 4:
        return localName == kColorValues ? XmlKeepChildren : XmlDropChildren;
    case 5:
        return localName == kColorCIELab ? XmlKeepChildren : XmlDropChildren;
    case 6:
        return std::find(kLabValues.begin(), kLabValues.end(), localName) != kLabValues.end()
                   ? XmlKeepChildren | XmlKeepChildText
                   : XmlDropChildren;
    default:
        return XmlDropChildren;
    }
}

// A TAB, CR or LF from a character reference would split or shift the row.
void appendField(QString &row, QStringView field)
{
    const qsizetype start = row.size();
    row += field;
    for (qsizetype i = start; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (c == u'\t' || c == u'\r' || c == u'\n')
            row[i] = u' ';
    }
}

QString displayName(QStringView name)
{
    QString shown;
    appendField(shown, name);
    return shown;
}

QString nodeKindName(XmlNodeKind kind)
{
    switch (kind) {
    case XmlNodeKind::Element:
        return QStringLiteral("an element");
    case XmlNodeKind::Comment:
        return QStringLiteral("a comment");
    case XmlNodeKind::ProcessingInstruction:
        return QStringLiteral("a processing instruction");
    default:
        return QStringLiteral("a node");
    }
}

// The value of lab's child valueName, or the failure that names the object.
QStringView labValue(const XmlTree &tree, XmlTree::Node object, QStringView objectName,
                     XmlTree::Node colorValues, XmlTree::Node lab, QStringView valueName)
{
    const XmlTree::Node element = tree.childElement(lab, valueName);
    const XmlTree::Value value = tree.value(element);
    if (value.status == XmlTree::Value::Text)
        return value.text;

    QString reason;
    qint64 line = tree.line(object);
    if (value.status == XmlTree::Value::Empty) {
        if (colorValues == XmlTree::kNoNode)
            reason = QStringLiteral("it has no ColorValues element");
        else if (lab == XmlTree::kNoNode)
            reason = QStringLiteral("its ColorValues has no ColorCIELab element");
        else if (element == XmlTree::kNoNode)
            reason = QStringLiteral("its ColorCIELab has no %1 element").arg(valueName);
        else
            reason = QStringLiteral("its %1 element is empty").arg(valueName);
        throw CxfReadError(QStringLiteral("line %1: object \"%2\" has no %3 value: %4")
                               .arg(line)
                               .arg(displayName(objectName), valueName, reason));
    }
    line = tree.line(element);
    reason = value.status == XmlTree::Value::SeveralNodes
                 ? QStringLiteral("it holds more than one node")
                 : QStringLiteral("it holds %1, not text").arg(nodeKindName(value.kind));
    throw CxfReadError(QStringLiteral("line %1: object \"%2\": the %3 element is no value: %4")
                           .arg(line)
                           .arg(displayName(objectName), valueName, reason));
}

} // namespace

LineList readCxF(QStringView documentText, const ProgressCallback &progress,
                 std::vector<qint64> *objectLines)
{
    XmlTree tree;
    try {
        tree = XmlTree::parse(documentText, {keepLookupPaths, {kName.toString()}});
    } catch (const XmlError &e) {
        throw CxfReadError(e.message());
    }
    const XmlTree::Node root = tree.documentElement();
    if (root == XmlTree::kNoNode)
        throw CxfReadError(QStringLiteral("the document holds no element"));

    // A missing Resources or ObjectCollection is an empty collection.
    const XmlTree::Node collection =
        tree.childElement(tree.childElement(root, kResources), kObjectCollection);
    const qsizetype count = tree.childCount(collection);
    ProgressStepper stepper(count);

    LineList table;
    table.add(kHeaderLine);
    if (objectLines)
        objectLines->assign(1, 0);
    QString row;
    XmlTree::Node child = tree.firstChild(collection);
    // Every child node counts for the progress indexes, named or not.
    for (qsizetype i = 0; i < count; ++i, child = tree.nextSibling(child)) {
        if (const std::optional<QStringView> name = tree.attribute(child, kName)) {
            const XmlTree::Node colorValues = tree.childElement(child, kColorValues);
            const XmlTree::Node lab = tree.childElement(colorValues, kColorCIELab);
            row.resize(0);
            appendField(row, *name);
            for (QStringView valueName : kLabValues) {
                row += u'\t';
                appendField(row, labValue(tree, child, *name, colorValues, lab, valueName));
            }
            table.add(row);
            if (objectLines)
                objectLines->push_back(tree.line(child));
        }
        stepper.reach(i, count, progress);
    }
    return table;
}

LineList readCxFFile(const QString &path, const ProgressCallback &progress,
                     std::vector<qint64> *objectLines)
{
    LineList file = LineList::fromFile(path);
    return readCxF(file.loadedText(), progress, objectLines);
}

bool isCxf3Document(QStringView documentText)
{
    QXmlStreamReader reader;
    XmlTextFeeder feeder(documentText, reader);
    for (;;) {
        switch (feeder.readNext()) {
        case QXmlStreamReader::StartElement:
            return reader.name() == u"CxF"
                   && equalIgnoringAsciiCase(reader.namespaceUri(), kCxf3CoreNamespace);
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

} // namespace pigmora
