/*
 * Turns the text of a CxF3 XML document into a table: a header line, then one tab-separated row
 * per named object with its L, A and B. readCxF parses the text through a filter that keeps the
 * elements looked up later, then walks the object collection and lets one RowReader append each
 * row. A row takes a Lab stored in the document where its measurement conditions fit, and
 * otherwise computes one from the reflectance spectrum. Data that cannot give a row ends the whole
 * read with a CxfReadError. isCxf3Document stands apart and looks no further than the first
 * element.
 */
#include "conversion/cxf.h"
#include "conversion/decimal.h"
#include "conversion/texts.h"
#include "conversion/xmltree.h"

#include "colour/reflectance.h"

#include <QHash>
#include <array>
#include <cmath>
#include <vector>

namespace pigmora {

namespace {

// The filter and the lookups share these names. A lookup of a further element or attribute also
// needs its name let through by keepLookupPaths or kKeptAttributes.
constexpr QStringView kResources = u"Resources";
constexpr QStringView kObjectCollection = u"ObjectCollection";
constexpr QStringView kColorValues = u"ColorValues";
constexpr QStringView kColorCIELab = u"ColorCIELab";
constexpr QStringView kReflectanceSpectrum = u"ReflectanceSpectrum";
constexpr QStringView kColorSpecificationCollection = u"ColorSpecificationCollection";
constexpr QStringView kColorSpecification = u"ColorSpecification";
constexpr QStringView kTristimulusSpec = u"TristimulusSpec";
constexpr QStringView kIlluminant = u"Illuminant";
constexpr QStringView kObserver = u"Observer";
constexpr QStringView kMeasurementSpec = u"MeasurementSpec";
constexpr QStringView kWavelengthRange = u"WavelengthRange";
constexpr QStringView kName = u"Name";
constexpr QStringView kId = u"Id";
constexpr QStringView kStartWL = u"StartWL";
constexpr QStringView kIncrement = u"Increment";
// The order here is the column order of the rows, for stored and computed values alike.
constexpr std::array<QStringView, 3> kLabValues = {u"L", u"A", u"B"};

// The CxF3 default when neither the spectrum nor its measurement conditions give one.
constexpr double kDefaultIncrementNm = 10;
// Under D50 the eye's weights outside this range hold under 2 % of X, Y or Z.
constexpr double kNeededFromNm = 400;
constexpr double kNeededToNm = 680;

// Which path of the lookups an element lies on, kept in the filter's own bits.
enum Path : int {
    // These are consecutive numbers in bits 8 to 11, not flags to combine: ObjectsPath |
    // ColorValuesPath would equal LabPath (1 | 2 = 3). Mask with PathMask and compare whole
    // values. The XmlKeep bits must stay clear of this range.
    OtherPath = 0,
    ObjectsPath = 1 << 8,
    ColorValuesPath = 2 << 8,
    LabPath = 3 << 8,
    ConditionsCollectionPath = 4 << 8,
    ConditionsPath = 5 << 8,
    TristimulusPath = 6 << 8,
    PathMask = 0xF << 8,
};

// The lookups visit: document element / Resources / ObjectCollection / every
// object / ColorValues / ColorCIELab (L, A, B) and ReflectanceSpectrum; and
// Resources / ColorSpecificationCollection / ColorSpecification /
// TristimulusSpec (Illuminant, Observer) and MeasurementSpec / WavelengthRange.
// Keeping only those (by local name, which every full-name match also has)
// leaves out device colours and the rest of a real document.
int keepLookupPaths(int depth, QStringView name, int parentKeep)
{
    // A result describes the children of the element it is returned for. So the Name of an object
    // is kept because ObjectCollection returns withAttributes, and the StartWL of a
    // WavelengthRange because MeasurementSpec does. The path bits come back as parentKeep when
    // those children are asked about.
    constexpr int children = XmlKeepChildren;
    constexpr int withAttributes = XmlKeepChildren | XmlKeepChildAttributes;
    constexpr int withText = XmlKeepChildren | XmlKeepChildText;
    switch (parentKeep & PathMask) {
    // Besides the top three levels, this case receives children of elements whose result carried
    // no path bits, such as ReflectanceSpectrum or MeasurementSpec. Those lie deeper than 2 and
    // end in the final drop, which is why each test here checks the depth.
    case OtherPath:
        // The name of the document element is not tested here; isCxf3Document does that.
        if (depth == 0)
            return children;
        if (depth == 1)
            return name == kResources ? children : XmlDropChildren;
        if (depth == 2 && name == kObjectCollection)
            return withAttributes | ObjectsPath;
        if (depth == 2 && name == kColorSpecificationCollection)
            return withAttributes | ConditionsCollectionPath;
        return XmlDropChildren;
    // One path value serves two levels: at depth 3 the objects themselves, under whatever element
    // name, and at depth 4 their children, of which ColorValues goes on.
    case ObjectsPath:
        if (depth == 3)
            return children | ObjectsPath;
        return name == kColorValues ? withAttributes | ColorValuesPath : XmlDropChildren;
    case ColorValuesPath:
        // ColorValues keeps the attributes of both kinds of children, since each may refer to a
        // ColorSpecification and a spectrum may also carry StartWL and Increment.
        if (name == kColorCIELab)
            return children | LabPath;
        return name == kReflectanceSpectrum ? withText : XmlDropChildren;
    case LabPath:
        return std::find(kLabValues.begin(), kLabValues.end(), name) != kLabValues.end() ? withText
                                                                                         : XmlDropChildren;
    case ConditionsCollectionPath:
        return name == kColorSpecification ? children | ConditionsPath : XmlDropChildren;
    case ConditionsPath:
        if (name == kTristimulusSpec)
            return children | TristimulusPath;
        return name == kMeasurementSpec ? withAttributes : XmlDropChildren;
    case TristimulusPath:
        return name == kIlluminant || name == kObserver ? withText : XmlDropChildren;
    default:
        return XmlDropChildren;
    }
}

const QStringList kKeptAttributes = {kName.toString(), kId.toString(), kColorSpecification.toString(),
                                     kStartWL.toString(), kIncrement.toString()};

// A TAB, CR or LF from a character reference would split or shift the row.
void appendField(QString &row, QStringView field)
{
    // Cleaning starts at the appended part, so the tabs already separating earlier fields survive.
    // Each character is replaced one for one: a name "Red", TAB, "2" becomes "Red 2".
    const qsizetype start = row.size();
    row += field;
    for (qsizetype i = start; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (c == u'\t' || c == u'\r' || c == u'\n')
            row[i] = u' ';
    }
}

// Keeps a name from breaking an error message across lines.
QString displayName(QStringView name)
{
    QString shown;
    appendField(shown, name);
    return shown;
}

// The article is part of the result because callers put it straight into "it holds %1, not text".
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

// A wavelength as people write it: 380, 382.5.
QString nanometres(double nm)
{
    // Ten significant digits hide the rounding noise of a computed end wavelength, and the 'g'
    // format drops trailing zeros.
    return QString::number(nm, 'g', 10);
}

// Two decimals, and a zero never carries a sign.
void appendComputed(QString &row, double value)
{
    // The sign is judged after rounding: -0.004 becomes "-0.00" and then "0.00", while -0.006
    // stays "-0.01".
    QString text = QString::number(value, 'f', 2);
    if (text == u"-0.00")
        text = QStringLiteral("0.00");
    row += text;
}

// Binds one object to its name so that failures found deep inside it can still say which object
// they concern. It holds a reference and a view, so the tree and the name's text must outlive it;
// appendRow makes one per row.
class ObjectReader {
public:
    ObjectReader(const XmlTree &tree, XmlTree::Node object, QStringView name)
        : tree_(tree), object_(object), name_(name)
    {
    }

    // The line reported is that of the given node, which may lie well below the object's own.
    // Being noreturn, it lets callers use a checked value straight after the call.
    [[noreturn]] void fail(XmlTree::Node at, const QString &reason) const
    {
        // All three texts go into one arg call, which substitutes in a single pass; with chained
        // calls, a "%3" inside an object's name would be taken for a placeholder.
        throw CxfReadError(QStringLiteral("line %1: object \"%2\": %3")
                               .arg(QString::number(tree_.line(at)), displayName(name_), reason));
    }

    // The value of lab's child valueName, or the failure that names the object.
    QStringView labValue(XmlTree::Node colorValues, XmlTree::Node lab, QStringView valueName) const
    {
        // A missing lab or element travels on as kNoNode and comes out as the Empty status, so
        // absence is sorted out in one place below.
        const XmlTree::Node element = tree_.childElement(lab, valueName);
        const XmlTree::Value value = tree_.value(element);
        // The stored text is handed on as written, neither parsed nor rounded, so "52.10" stays
        // "52.10", unlike values computed from a spectrum.
        if (value.status == XmlTree::Value::Text)
            return value.text;

        if (value.status == XmlTree::Value::Empty) {
            // A missing outer element implies missing inner ones, so the tests run from the
            // outside in and name the outermost gap.
            QString reason;
            if (colorValues == XmlTree::kNoNode)
                reason = QStringLiteral("it has no ColorValues element");
            else if (lab == XmlTree::kNoNode)
                reason = QStringLiteral("its ColorValues has no ColorCIELab element");
            else if (element == XmlTree::kNoNode)
                reason = QStringLiteral("its ColorCIELab has no %1 element").arg(valueName);
            else
                reason = QStringLiteral("its %1 element is empty").arg(valueName);
            // Reports the object's line rather than going through fail with the element, because
            // the element may not exist.
            throw CxfReadError(QStringLiteral("line %1: object \"%2\" has no %3 value: %4")
                                   .arg(QString::number(tree_.line(object_)), displayName(name_),
                                        valueName.toString(), reason));
        }
        fail(element, QStringLiteral("the %1 element is no value: %2")
                          .arg(valueName,
                               value.status == XmlTree::Value::SeveralNodes
                                   ? QStringLiteral("it holds more than one node")
                                   : QStringLiteral("it holds %1, not text").arg(nodeKindName(value.kind))));
    }

private:
    const XmlTree &tree_;
    XmlTree::Node object_;
    QStringView name_;
};

// Resolves references from measured values to the ColorSpecification they were taken under. The
// Ids are indexed once at construction, so each object costs a hash lookup instead of a walk
// through the collection. The keys are views, not copies, so the text behind them must outlive the
// index.
class MeasurementConditions {
public:
    MeasurementConditions(const XmlTree &tree, XmlTree::Node resources) : tree_(tree)
    {
        const XmlTree::Node collection = tree.childElement(resources, kColorSpecificationCollection);
        for (XmlTree::Node s = tree.childElement(collection, kColorSpecification); s != XmlTree::kNoNode;
             s = tree.nextChildElement(collection, s, kColorSpecification)) {
            const std::optional<QStringView> id = tree.attribute(s, kId);
            if (id && !byId_.contains(*id)) // the first of equal Ids stays
                byId_.insert(*id, s);
        }
    }

    // The ColorSpecification an element refers to; kNoNode when it refers to none
    // or to one that is not there.
    XmlTree::Node of(XmlTree::Node element) const
    {
        const std::optional<QStringView> id = tree_.attribute(element, kColorSpecification);
        return id ? byId_.value(*id, XmlTree::kNoNode) : XmlTree::kNoNode;
    }

    // What the TristimulusSpec of a ColorSpecification says of one of its two settings.
    std::optional<QStringView> tristimulus(XmlTree::Node conditions, QStringView setting) const
    {
        const XmlTree::Value value =
            tree_.value(tree_.childElement(tree_.childElement(conditions, kTristimulusSpec), setting));
        // An empty setting counts as undeclared, not as a different one, which keeps its Lab
        // eligible in chosenLab.
        if (value.status != XmlTree::Value::Text || value.text.isEmpty())
            return std::nullopt;
        return value.text;
    }

    // Gives kNoNode when either level is missing; wavelength then finds no attribute there.
    XmlTree::Node wavelengthRange(XmlTree::Node conditions) const
    {
        return tree_.childElement(tree_.childElement(conditions, kMeasurementSpec), kWavelengthRange);
    }

private:
    const XmlTree &tree_;
    QHash<QStringView, XmlTree::Node> byId_;
};

// Spectra of one spacing share their weights; documents hold one or a few.
class SpectrumColours {
public:
    colour::Lab lab(double startNm, double stepNm, const std::vector<double> &values)
    {
        // Weights depend on start, step and number of values, so all three must match before a set
        // is reused.
        auto found = std::find_if(weights_.begin(), weights_.end(), [&](const auto &w) {
            return w.fits(startNm, stepNm, values.size());
        });
        if (found == weights_.end()) {
            // Drops the set built first, not the one least recently used. Nine spacings met in
            // strict rotation would therefore rebuild weights for every spectrum.
            if (weights_.size() >= kKept)
                weights_.erase(weights_.begin());
            weights_.emplace_back(startNm, stepNm, values.size());
            // The iterator is taken afresh because erase and emplace_back may both have
            // invalidated the earlier one.
            found = weights_.end() - 1;
        }
        return colour::labD50(found->xyz(values));
    }

private:
    static constexpr std::size_t kKept = 8;
    std::vector<colour::D50ReflectanceWeights> weights_;
};

// One instance serves a whole document, so that the index of conditions, the spectrum weights and
// the buffer of values are shared by all rows. Rows must be read one at a time, since each
// spectrum overwrites values_.
class RowReader {
public:
    RowReader(const XmlTree &tree, XmlTree::Node resources) : tree_(tree), conditions_(tree, resources) {}

    // name TAB L TAB A TAB B for a named object.
    void appendRow(QString &row, XmlTree::Node object, QStringView name)
    {
        const ObjectReader reader(tree_, object, name);
        appendField(row, name);
        const XmlTree::Node colorValues = tree_.childElement(object, kColorValues);
        const XmlTree::Node lab = chosenLab(colorValues);
        // The order of preference is a Lab declared D50 and 2°, an undeclared one, the spectrum,
        // and last a Lab declared under something else. An object with a D65 Lab and a spectrum
        // thus gets computed values; without the spectrum, its D65 numbers are written unchanged.
        if (lab == XmlTree::kNoNode) {
            const XmlTree::Node spectrum = tree_.childElement(colorValues, kReflectanceSpectrum);
            if (spectrum != XmlTree::kNoNode) {
                appendSpectrumLab(row, reader, spectrum);
                return;
            }
        }
        // The first Lab when nothing better exists, else the failure of a missing one.
        const XmlTree::Node written = lab != XmlTree::kNoNode ? lab : tree_.childElement(colorValues, kColorCIELab);
        for (QStringView valueName : kLabValues) {
            row += u'\t';
            appendField(row, reader.labValue(colorValues, written, valueName));
        }
    }

private:
    // The ColorCIELab declared under D50 and the 2° observer; else the first
    // one declared under no other; else kNoNode.
    XmlTree::Node chosenLab(XmlTree::Node colorValues) const
    {
        XmlTree::Node undeclared = XmlTree::kNoNode;
        for (XmlTree::Node lab = tree_.childElement(colorValues, kColorCIELab); lab != XmlTree::kNoNode;
             lab = tree_.nextChildElement(colorValues, lab, kColorCIELab)) {
            const XmlTree::Node conditions = conditions_.of(lab);
            const std::optional<QStringView> illuminant = conditions_.tristimulus(conditions, kIlluminant);
            const std::optional<QStringView> observer = conditions_.tristimulus(conditions, kObserver);
            // A setting that is absent compares unequal, so both must be declared for this early
            // return. The loop goes on past an undeclared Lab because a later exact match takes
            // precedence.
            if (illuminant == u"D50" && observer == u"2_Degree")
                return lab;
            // One differing setting is enough to rule a Lab out: D50 without an observer remains a
            // candidate, D65 without an observer does not. The comparison is exact, so "d50" also
            // counts as different.
            const bool declaredOtherwise = (illuminant && *illuminant != u"D50")
                                           || (observer && *observer != u"2_Degree");
            if (!declaredOtherwise && undeclared == XmlTree::kNoNode)
                undeclared = lab;
        }
        return undeclared;
    }

    // A wavelength attribute of the spectrum, else of its ColorSpecification's
    // WavelengthRange; nullopt when neither has it.
    std::optional<double> wavelength(const ObjectReader &reader, XmlTree::Node spectrum, XmlTree::Node range,
                                     QStringView attributeName, bool positive) const
    {
        // Remembers where the text was found, so that the failure names the right element.
        QStringView holder = kReflectanceSpectrum;
        std::optional<QStringView> text = tree_.attribute(spectrum, attributeName);
        if (!text) {
            holder = kWavelengthRange;
            text = tree_.attribute(range, attributeName);
        }
        if (!text)
            return std::nullopt;
        const std::optional<double> value = parseDecimal(*text);
        // An attribute that is present but malformed fails here instead of falling back to the
        // WavelengthRange or the default. The negated comparison would also turn away a NaN.
        if (!value || (positive && !(*value > 0)))
            reader.fail(spectrum, QStringLiteral("the %1 \"%2\" of its %3 is not a %4number")
                                      .arg(attributeName, *text, holder,
                                           positive ? QStringLiteral("positive ") : QString()));
        return value;
    }

    void appendSpectrumLab(QString &row, const ObjectReader &reader, XmlTree::Node spectrum)
    {
        const XmlTree::Node range = conditions_.wavelengthRange(conditions_.of(spectrum));
        // Start and increment are looked up separately, so one may come from the spectrum and the
        // other from the WavelengthRange. The start may be any number and has no default.
        const std::optional<double> start = wavelength(reader, spectrum, range, kStartWL, false);
        if (!start)
            reader.fail(spectrum, QStringLiteral("its ReflectanceSpectrum has no StartWL, and no WavelengthRange "
                                                 "of its ColorSpecification gives one"));
        const double step = wavelength(reader, spectrum, range, kIncrement, true).value_or(kDefaultIncrementNm);

        readValues(reader, spectrum);
        // Must come before the end is computed: size() is unsigned, and size() - 1 would wrap
        // around for an empty spectrum.
        if (values_.size() < colour::kSpragueMinimumValues)
            reader.fail(spectrum, QStringLiteral("its spectrum has %1 value%2; at least %3 are needed")
                                      .arg(QString::number(values_.size()),
                                           values_.size() == 1 ? QString() : QStringLiteral("s"),
                                           QString::number(colour::kSpragueMinimumValues)));
        // The last value lies one step fewer than the count from the start: 31 values from 380 in
        // steps of 10 end at 380 + 10 * 30 = 680 and just pass, while 30 values end at 670 and
        // fail.
        const double end = *start + step * double(values_.size() - 1);
        if (*start > kNeededFromNm || end < kNeededToNm)
            reader.fail(spectrum, QStringLiteral("spectrum covers %1\u2013%2 nm; %3\u2013%4 nm at least is needed")
                                      .arg(nanometres(*start), nanometres(end), nanometres(kNeededFromNm),
                                           nanometres(kNeededToNm)));

        const colour::Lab lab = colours_.lab(*start, step, values_);
        // Finite input can still overflow in the weighted sums, and without this test the row
        // would hold "inf" or "nan".
        if (!std::isfinite(lab.L) || !std::isfinite(lab.a) || !std::isfinite(lab.b))
            reader.fail(spectrum, QStringLiteral("its spectrum values are too large to give a colour"));
        for (const double value : {lab.L, lab.a, lab.b}) {
            row += u'\t';
            appendComputed(row, value);
        }
    }

    // Fills values_ with the numbers of the spectrum, replacing those of the previous object. An
    // empty spectrum leaves it empty without failing here; the check on the count in
    // appendSpectrumLab then reports 0 values.
    void readValues(const ObjectReader &reader, XmlTree::Node spectrum)
    {
        values_.clear();
        const XmlTree::Value content = tree_.value(spectrum);
        if (content.status == XmlTree::Value::Empty)
            return;
        if (content.status != XmlTree::Value::Text)
            reader.fail(spectrum, QStringLiteral("its ReflectanceSpectrum holds %1, not numbers")
                                      .arg(content.status == XmlTree::Value::SeveralNodes
                                               ? QStringLiteral("more than one node")
                                               : nodeKindName(content.kind)));
        const QStringView text = content.text;
        qsizetype i = 0;
        while (i < text.size()) {
            // These four are the characters XML itself counts as white space; a no-break space,
            // for example, becomes part of a token.
            const auto isSpace = [&](qsizetype k) {
                const char16_t c = text[k].unicode();
                return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
            };
            while (i < text.size() && isSpace(i))
                ++i;
            const qsizetype begin = i;
            while (i < text.size() && !isSpace(i))
                ++i;
            // Reached when white space trails the last number: for "0.1 0.2 " the third pass skips
            // the final space and finds no token.
            if (begin == i)
                break;
            const QStringView token = text.sliced(begin, i - begin);
            const std::optional<double> value = parseDecimal(token);
            if (!value)
                reader.fail(spectrum, QStringLiteral("spectrum value \"%1\" is not a number").arg(token));
            values_.push_back(*value);
        }
    }

    const XmlTree &tree_;
    MeasurementConditions conditions_;
    SpectrumColours colours_;
    std::vector<double> values_;
};

} // namespace

LineList readCxF(QStringView documentText, const ProgressCallback &progress,
                 std::vector<qint64> *objectLines, const ProgressCallback &parsing)
{
    XmlReadProgress parsed;
    int width = 0;
    // Without a callback, parsed stays empty. Otherwise the lambda passes on a bar width just when
    // it has grown, so many small reads cause few calls. It captures locals by reference, which
    // holds because parse runs within this function.
    if (parsing) {
        parsed = [&](qsizetype read) {
            const int now = ProgressStepper::barWidth(read, documentText.size());
            if (now > width)
                parsing(width = now);
        };
    }
    XmlTree tree;
    try {
        tree = XmlTree::parse(documentText, {keepLookupPaths, kKeptAttributes}, parsed);
    } catch (const XmlError &e) {
        // Callers thus meet malformed XML and unusable colour data as the same exception type.
        throw CxfReadError(e.message());
    }
    const XmlTree::Node root = tree.documentElement();
    if (root == XmlTree::kNoNode)
        throw CxfReadError(QStringLiteral("the document holds no element"));

    // A missing Resources or ObjectCollection is an empty collection.
    const XmlTree::Node resources = tree.childElement(root, kResources);
    const XmlTree::Node collection = tree.childElement(resources, kObjectCollection);
    const qsizetype count = tree.childCount(collection);
    ProgressStepper stepper(count);
    RowReader reader(tree, resources);

    LineList table;
    table.add(kHeaderLine);
    // The header gets a 0 so that entry i of objectLines belongs to line i of the table. Former
    // contents are dropped, and both grow together in the loop.
    if (objectLines)
        objectLines->assign(1, 0);
    QString row;
    XmlTree::Node child = tree.firstChild(collection);
    // Every child node counts for the progress indexes, named or not.
    for (qsizetype i = 0; i < count; ++i, child = tree.nextSibling(child)) {
        // A child without a Name, which includes nodes that are not elements, gives no row and no
        // entry in objectLines.
        if (const std::optional<QStringView> name = tree.attribute(child, kName)) {
            // resize(0) keeps the allocated buffer for the next row.
            row.resize(0);
            reader.appendRow(row, child, *name);
            table.add(row);
            if (objectLines)
                objectLines->push_back(tree.line(child));
        }
        stepper.reach(i, count, progress);
    }
    return table;
}

LineList readCxFFile(const QString &path, const ProgressCallback &progress,
                     std::vector<qint64> *objectLines, const ProgressCallback &parsing)
{
    // Must stay a named local: readCxF works on a view of the text throughout the call.
    LineList file = LineList::fromFile(path);
    return readCxF(file.loadedText(), progress, objectLines, parsing);
}

// Decides from the first start tag, so damage further on in the document goes unnoticed here. The
// local name must match exactly, the namespace apart from ASCII case.
bool isCxf3Document(QStringView documentText)
{
    QXmlStreamReader reader;
    XmlTextFeeder feeder(documentText, reader);
    for (;;) {
        QXmlStreamReader::TokenType token;
        try {
            token = feeder.readNext();
        } catch (const XmlError &) {
            return false; // more than the reader is given
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            return reader.name() == u"CxF"
                   && equalIgnoringAsciiCase(reader.namespaceUri(), kCxf3CoreNamespace);
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        // Whatever may precede the document element, such as the XML declaration, comments or a
        // DOCTYPE, is passed over.
        default:
            break;
        }
    }
}

} // namespace pigmora
