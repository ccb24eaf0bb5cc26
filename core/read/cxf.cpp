/*
 * Reads a CxF3 document into rows of a name and three Lab values, handed one by one to a sink. The
 * whole document is parsed first; then a RowWriter looks over the objects to learn which
 * conditions exist and which to prefer, and writes a row for each object in turn. A row takes its
 * values from a fitting written Lab, else from a spectrum, else from the first Lab selected. A
 * value that cannot be used ends the reading with a CxfReadError. RowWriter keeps the last row's
 * choice and findings, so they are fetched before the next row.
 */
#include "core/read/cxf.h"
#include "core/read/cxfdocument.h"
#include "core/read/xmlstream.h"
#include "core/read/labcheck.h"
#include "core/read/reflectancelab.h"
#include "core/text/numbers.h"

#include "colour/lab.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace pigmora {

namespace {

using cxf::Document;
using cxf::Lab;
using cxf::NodeKind;
using cxf::Object;
using cxf::ColourSpecification;
using cxf::Spectrum;
using cxf::TextRef;
using cxf::Value;

// The CxF3 default when neither the spectrum nor its measurement conditions give one.
constexpr double kDefaultIncrementNm = 10;

// A TAB, CR or LF from a character reference would split or shift the row.
void appendField(std::string &row, std::string_view field)
{
    // Cleaning starts where this field starts. The TABs already in the row separate its fields and
    // have to stay.
    const std::size_t start = row.size();
    row += field;
    for (std::size_t i = start; i < row.size(); ++i) {
        if (row[i] == '\t' || row[i] == '\r' || row[i] == '\n')
            row[i] = ' ';
    }
}

std::string displayName(std::string_view name)
{
    std::string shown;
    appendField(shown, name);
    return shown;
}

std::string nodeKindName(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Element:
        return "an element";
    case NodeKind::Comment:
        return "a comment";
    case NodeKind::ProcessingInstruction:
        return "a processing instruction";
    default:
        return "a node";
    }
}

// The order matters: deviceCondition pairs these by index with its illumination names, and the
// file's conditions are listed in this order.
constexpr std::array<MeasurementCondition, 4> kConditions = {MeasurementCondition::M0, MeasurementCondition::M1,
                                                           MeasurementCondition::M2, MeasurementCondition::M3};

// The condition a ColorSpecification's device names.
std::optional<MeasurementCondition> deviceCondition(const Document &document, const ColourSpecification *conditions)
{
    if (!conditions)
        return std::nullopt;
    constexpr std::array<std::string_view, 4> kIlluminations = {"M0_Incandescent", "M1_Daylight", "M2_UVExcluded",
                                                                "M3_Polarized"};
    // A known illumination decides. One that is absent or matches no listed name falls through to
    // the filter, which can still say M2.
    if (const std::optional<std::string_view> illumination = document.valueText(conditions->deviceIllumination)) {
        for (std::size_t i = 0; i < kIlluminations.size(); ++i) {
            if (*illumination == kIlluminations[i])
                return kConditions[i];
        }
    }
    if (document.valueText(conditions->deviceFilter) == "Filter_UVExcluded")
        return MeasurementCondition::M2;
    return std::nullopt;
}

// The values one row is read from.
struct Selection {
    // Pointers into the document's own lists, in document order. They hold while the document
    // lives, and the next select replaces them.
    std::vector<const Lab *> labs;
    std::vector<const Spectrum *> spectra;
    std::optional<MeasurementCondition> condition;
    std::vector<std::string> findings;
};

// Made once for a document, then asked for one row after another. It keeps references to the
// document and the options, so both have to outlive it.
class RowWriter {
public:
    RowWriter(const Document &document, const CxfReadOptions &options)
        : document_(document), options_(options), byReference_(document.referenceCount())
    {
        // Worked out once for each ColorSpecification, since Labs and spectra refer to them by
        // index.
        for (std::size_t i = 0; i < byReference_.size(); ++i)
            byReference_[i] = deviceCondition(document, document.colourSpecification(std::uint32_t(i)));

        // One bit for each condition that a value in the document has. Going through kConditions
        // afterwards lists them in order and without repeats.
        unsigned present = 0;
        for (std::size_t i = 0; i < document_.objects().size(); ++i)
            present |= conditionsOf(i);
        for (const MeasurementCondition c : kConditions) {
            if (present & bit(c))
                facts_.conditions.push_back(c);
        }
        const auto held = [&](MeasurementCondition c) { return (present & bit(c)) != 0; };
        if (options.condition && held(*options.condition))
            wanted_ = options.condition;
        // Keeps the first held condition of the order, since wanted_ is set from then on. With no
        // condition asked for and conditionOrder off it stays empty, and rows draw on all their
        // values.
        for (const MeasurementCondition c : kDefaultConditionOrder) {
            if (!wanted_ && (options.condition || options.conditionOrder) && held(c))
                wanted_ = c;
        }
        // Said once for the file, apart from what select says of a single colour. If M3 is asked
        // for and the file holds M2 alone, M2 is used and the finding names both; a file without
        // conditions gets the second text.
        if (options.condition && wanted_ != options.condition)
            facts_.findings.push_back(wanted_ ? "the file holds no " + std::string(conditionName(*options.condition))
                                                    + " measurements: " + std::string(conditionName(*wanted_)) + " used"
                                              : "the file names no measurement condition, so "
                                                    + std::string(conditionName(*options.condition))
                                                    + " could not be chosen");
    }

    const CxfDocumentFacts &facts() const { return facts_; }

    // name TAB L TAB A TAB B for the named object at index `index`.
    void write(std::string &row, std::size_t index)
    {
        const Object &object = document_.objects()[index];
        // The name and the line are stored before anything can fail, because the failure messages
        // read them. The row is added to, not cleared: that is the caller's part.
        name_ = document_.text(object.name);
        objectLine_ = object.line;
        appendField(row, name_);
        select(index);

        // Works on what select has just gathered. A Lab that suits D50 and 2° goes first;
        // otherwise the first spectrum is computed, and its failure is the failure of the row.
        const Lab *lab = chosenLab();
        if (!lab && !selection_.spectra.empty()) {
            const colour::Lab computed = spectrumLab(*selection_.spectra.front());
            for (const double value : {computed.L, computed.a, computed.b}) {
                row += '\t';
                row += twoDecimals(value);
            }
            return;
        }
        // The first Lab when nothing better exists, else the failure of a missing one.
        const Lab *written = lab ? lab : selection_.labs.empty() ? nullptr : selection_.labs.front();
        appendLabValue(row, object, written, "L", written ? &written->L : nullptr);
        appendLabValue(row, object, written, "A", written ? &written->A : nullptr);
        appendLabValue(row, object, written, "B", written ? &written->B : nullptr);
        // Needs the chosen Lab: one declared for another illuminant or observer would differ from
        // the D50 result for that reason alone.
        if (lab && options_.compareLabWithSpectrum && !selection_.spectra.empty())
            compareWithSpectrum(*lab, *selection_.spectra.front());
    }

    const Selection &selection() const { return selection_; }

private:
    static unsigned bit(MeasurementCondition condition) { return 1u << unsigned(condition); }

    std::optional<MeasurementCondition> conditionOf(std::uint32_t reference, const Object &object) const
    {
        // The ColorSpecification goes before the object's type, which fills in when the index is
        // out of range or the device names no condition.
        if (reference < byReference_.size() && byReference_[reference])
            return byReference_[reference];
        return object.objectTypeCondition();
    }

    unsigned conditionsOf(std::size_t index) const
    {
        const Object &object = document_.objects()[index];
        unsigned present = 0;
        for (const Lab &lab : document_.labs(index)) {
            if (const std::optional<MeasurementCondition> c = conditionOf(lab.colourSpecification, object))
                present |= bit(*c);
        }
        for (const Spectrum &spectrum : document_.spectra(index)) {
            if (const std::optional<MeasurementCondition> c = conditionOf(spectrum.colourSpecification, object))
                present |= bit(*c);
        }
        return present;
    }

    // The object's values under the condition wanted; else under the first
    // of the default order it has, else those that name none, with a
    // finding; all of them when no condition is wanted.
    void select(std::size_t index)
    {
        // The selection is reused from row to row: what is not emptied here would be credited to
        // the next colour.
        selection_.labs.clear();
        selection_.spectra.clear();
        selection_.findings.clear();
        selection_.condition.reset();
        const Object &object = document_.objects()[index];
        if (wanted_) {
            const unsigned present = conditionsOf(index);
            if (present & bit(*wanted_)) {
                selection_.condition = wanted_;
            } else {
                // The same first-match walk as in the constructor, but over this colour's
                // conditions. A colour with M0 alone in a file read under M1 gives its M0 values
                // and a finding.
                for (const MeasurementCondition c : kDefaultConditionOrder) {
                    if (!selection_.condition && (present & bit(c)))
                        selection_.condition = c;
                }
                selection_.findings.push_back(
                    "no " + std::string(conditionName(*wanted_)) + " measurement of this colour: "
                    + (selection_.condition ? std::string(conditionName(*selection_.condition)) + " used"
                                            : std::string("its values that name no condition used")));
            }
        }
        // An empty condition takes everything. That fits both ways of getting here: none is
        // wanted, or no value of this colour names one, so that taking all takes just those.
        const auto taken = [&](std::uint32_t reference) {
            return !selection_.condition || conditionOf(reference, object) == selection_.condition;
        };
        for (const Lab &lab : document_.labs(index)) {
            if (taken(lab.colourSpecification))
                selection_.labs.push_back(&lab);
        }
        for (const Spectrum &spectrum : document_.spectra(index)) {
            if (taken(spectrum.colourSpecification))
                selection_.spectra.push_back(&spectrum);
        }
    }

    [[noreturn]] void fail(std::int64_t line, const std::string &reason) const
    {
        throw CxfReadError("line " + std::to_string(line) + ": object \"" + displayName(name_) + "\": " + reason);
    }

    void appendLabValue(std::string &row, const Object &object, const Lab *lab, std::string_view valueName,
                        const Value *value) const
    {
        row += '\t';
        // The text goes in as it is written, with its own number of digits, whereas values
        // computed from a spectrum get two decimals.
        if (value && value->status == Value::Status::Text) {
            appendField(row, document_.text(value->text()));
            return;
        }
        // A missing or empty value is placed at the object's line; a value with the wrong content
        // has a line of its own and goes to fail.
        if (!value || value->status == Value::Status::Missing || value->status == Value::Status::Empty) {
            // The tests run from the outer element inwards, and their order protects the pointer:
            // value is null only when lab is, so after the test of lab its status can be read.
            std::string reason;
            if (!object.hasColorValues)
                reason = "it has no ColorValues element";
            else if (!lab)
                reason = "its ColorValues has no ColorCIELab element";
            else if (value->status == Value::Status::Missing)
                reason = "its ColorCIELab has no " + std::string(valueName) + " element";
            else
                reason = "its " + std::string(valueName) + " element is empty";
            throw CxfReadError("line " + std::to_string(objectLine_) + ": object \"" + displayName(name_)
                               + "\" has no " + std::string(valueName) + " value: " + reason);
        }
        fail(value->line(), "the " + std::string(valueName) + " element is no value: "
                                + (value->status == Value::Status::SeveralNodes
                                       ? std::string("it holds more than one node")
                                       : "it holds " + nodeKindName(value->kind) + ", not text"));
    }

    // What the TristimulusSpec of a ColorSpecification says of one of its two settings.
    std::optional<std::string_view> setting(const Value *value) const
    {
        return value ? document_.valueText(*value) : std::nullopt;
    }

    // The ColorCIELab declared under D50 and the 2° observer; else the first
    // one declared under no other; else none.
    const Lab *chosenLab() const
    {
        const Lab *undeclared = nullptr;
        // With three Labs, one declaring nothing, one D65 and one D50 with 2_Degree, the third is
        // returned. Without the third it is the first; the D65 one is not taken here.
        for (const Lab *lab : selection_.labs) {
            const ColourSpecification *conditions = document_.colourSpecification(lab->colourSpecification);
            const std::optional<std::string_view> illuminant = setting(conditions ? &conditions->illuminant : nullptr);
            const std::optional<std::string_view> observer = setting(conditions ? &conditions->observer : nullptr);
            if (illuminant == "D50" && observer == "2_Degree")
                return lab;
            // A setting left out does not count against a Lab: D50 without an observer still
            // passes as undeclared.
            const bool declaredOtherwise = (illuminant && *illuminant != "D50") || (observer && *observer != "2_Degree");
            if (!declaredOtherwise && !undeclared)
                undeclared = lab;
        }
        return undeclared;
    }

    // A wavelength attribute of the spectrum, else of its ColorSpecification's
    // WavelengthRange; nullopt when neither has it.
    std::optional<double> wavelength(const Spectrum &spectrum, const TextRef &own, const TextRef *range,
                                     std::string_view attributeName, bool positive) const
    {
        std::string_view holder = "ReflectanceSpectrum";
        const TextRef *text = &own;
        // The range is asked only if the spectrum's own attribute is absent. An attribute that is
        // present but no number fails; it does not fall back.
        if (!text->present()) {
            holder = "WavelengthRange";
            text = range;
        }
        if (!text || !text->present())
            return std::nullopt;
        const std::string_view written = document_.text(*text);
        const std::optional<double> value = parseDecimal(written);
        if (!value || (positive && !(*value > 0)))
            fail(spectrum.line, "the " + std::string(attributeName) + " \"" + std::string(written) + "\" of its "
                                    + std::string(holder) + " is not a " + (positive ? "positive " : "") + "number");
        return value;
    }

    // L*a*b* (D50, 2°) of a spectrum, or the failure that says why it gives none.
    colour::Lab spectrumLab(const Spectrum &spectrum)
    {
        const ColourSpecification *conditions = document_.colourSpecification(spectrum.colourSpecification);
        const std::int64_t line = spectrum.line;
        const std::optional<double> start =
            wavelength(spectrum, spectrum.startWL, conditions ? &conditions->startWL : nullptr, "StartWL", false);
        // Without a start the values have no place on the wavelength scale, so there is no default
        // for it. The increment has one: when neither place gives it, the step is 10.
        if (!start)
            fail(line, "its ReflectanceSpectrum has no StartWL, and no WavelengthRange of its ColorSpecification "
                       "gives one");
        const double step =
            wavelength(spectrum, spectrum.increment, conditions ? &conditions->increment : nullptr, "Increment", true)
                .value_or(kDefaultIncrementNm);

        readValues(spectrum);
        std::string whyNot;
        const std::optional<colour::Lab> lab = colours_.lab(*start, step, values_, whyNot);
        if (!lab)
            fail(line, whyNot);
        return *lab;
    }

    void readValues(const Spectrum &spectrum)
    {
        // The vector is shared by all spectra; without the clear, the values of the previous one
        // would stay in front of these.
        values_.clear();
        const Value &content = spectrum.content;
        // No content leaves the list empty rather than failing here; colours_.lab then gets the
        // empty list.
        if (content.status == Value::Status::Missing || content.status == Value::Status::Empty)
            return;
        if (content.status != Value::Status::Text)
            fail(spectrum.line, "its ReflectanceSpectrum holds "
                                    + (content.status == Value::Status::SeveralNodes ? std::string("more than one node")
                                                                                     : nodeKindName(content.kind))
                                    + ", not numbers");
        const std::string_view text = document_.text(content.text());
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isXmlSpace(text[i]))
                ++i;
            const std::size_t begin = i;
            while (i < text.size() && !isXmlSpace(text[i]))
                ++i;
            // Reached when space ran to the end: in " 0.1 0.2 " the skip after 0.2 stops at 9, the
            // length, and no token is left.
            if (begin == i)
                break;
            const std::string_view token = text.substr(begin, i - begin);
            const std::optional<double> value = parseDecimal(token);
            if (!value)
                fail(spectrum.line, "spectrum value \"" + std::string(token) + "\" is not a number");
            values_.push_back(*value);
        }
    }

    // A spectrum that gives no colour compares with nothing: the row is the
    // written Lab's, as it would be without the spectrum.
    void compareWithSpectrum(const Lab &lab, const Spectrum &spectrum)
    {
        // The texts can be read without a test: write has just appended all three, and
        // appendLabValue throws for a value that is not text.
        std::string written[3];
        for (const auto &[field, value] : {std::pair{&written[0], &lab.L}, {&written[1], &lab.A}, {&written[2], &lab.B}})
            appendField(*field, document_.text(value->text()));
        colour::Lab computed;
        try {
            computed = spectrumLab(spectrum);
        } catch (const CxfReadError &) {
            return;
        }
        // Added after select emptied the list, so it lands among this row's findings and reaches
        // the sink with them.
        if (std::optional<std::string> finding = labSpectrumFinding(written[0], written[1], written[2], computed))
            selection_.findings.push_back(std::move(*finding));
    }

    const Document &document_;
    const CxfReadOptions &options_;
    std::vector<std::optional<MeasurementCondition>> byReference_;
    CxfDocumentFacts facts_;
    std::optional<MeasurementCondition> wanted_;
    Selection selection_;
    std::string_view name_;
    std::int64_t objectLine_ = 0;
    SpectrumColours colours_;
    std::vector<double> values_;
};

Document readDocument(std::string_view documentText, const ProgressCallback &parsing)
{
    // A share of the document at a time, however often expat hands back.
    constexpr std::int64_t kShares = 400;
    // Counts the 400th parts already reported. In a document of 1000000 bytes a share is 2500: at
    // 2499 read, now is 0 and nothing is said; at 2500 it is 1 and parsing is called.
    std::int64_t share = 0;
    std::function<void(std::size_t)> bytesRead;
    const std::int64_t size = std::int64_t(documentText.size());
    if (parsing) {
        bytesRead = [&](std::size_t read) {
            const std::int64_t now = std::int64_t(read) * kShares / size;
            if (now > share) {
                share = now;
                parsing(std::int64_t(read), size);
            }
        };
    }
    try {
        return Document::read(documentText, bytesRead);
    } catch (const XmlError &e) {
        throw CxfReadError(e.message());
    }
}

// Reads up to the first start tag.
class DocumentElement final : public XmlHandler {
public:
    void startElement(std::string_view namespaceUri, std::string_view localName, const XmlAttributes &) override
    {
        // The first start tag is the root element, and it settles the answer; stop keeps the
        // parser from going through the rest.
        isCxf3 = localName == "CxF" && equalIgnoringAsciiCase(namespaceUri, kCxf3CoreNamespace);
        reader->stop();
    }

    // Set after construction, since the parser takes this handler when it is made. startElement
    // uses it untested, so it has to be set before parse.
    XmlStreamReader *reader = nullptr;
    bool isCxf3 = false;
};

} // namespace

CxfDocumentFacts readCxF(std::string_view documentText, const CxfReadOptions &options, const CxfDetailedRowSink &rows,
                         const ProgressCallback &progress, const ProgressCallback &parsing)
{
    const Document document = readDocument(documentText, parsing);
    const std::int64_t count = std::int64_t(document.collectionChildCount());
    const std::deque<Object> &objects = document.objects();
    ProgressStepper stepper(count);
    RowWriter writer(document, options);
    std::string row;
    std::size_t next = 0;
    // Every child node counts for the progress indexes, named or not.
    for (std::int64_t i = 0; i < count; ++i) {
        // Objects are matched to child nodes in a single pass, which needs childIndex to rise.
        // With 5 children and objects at 1 and 4, rows come at i = 1 and i = 4, and the stepper is
        // told of all five.
        if (next < objects.size() && std::int64_t(objects[next].childIndex) == i) {
            row.clear();
            writer.write(row, next);
            // Without a sink the rows are still written, so an object that gives no values throws
            // either way.
            if (rows) {
                const Selection &selection = writer.selection();
                rows(CxfRow{row, objects[next].line, selection.condition, selection.findings});
            }
            ++next;
        }
        stepper.reach(i, count, progress);
    }
    return writer.facts();
}

void readCxF(std::string_view documentText, const CxfRowSink &rows, const ProgressCallback &progress,
             const ProgressCallback &parsing)
{
    // No condition and no order leaves wanted_ empty: values are not filtered by condition, and
    // with the comparison off too, no findings arise.
    const CxfReadOptions asEver{std::nullopt, false, false};
    readCxF(
        documentText, asEver, [&](const CxfRow &row) {
            if (rows)
                rows(row.text, row.line);
        },
        progress, parsing);
}

bool isCxf3Document(std::string_view documentText)
{
    DocumentElement element;
    XmlStreamReader parser(element);
    element.reader = &parser;
    try {
        // Broken XML before the root element gives false rather than an error, and so does a root
        // of another name or namespace.
        parser.parse(documentText);
    } catch (const XmlError &) {
        return false;
    }
    return element.isCxf3;
}

} // namespace pigmora
