/*
 * Turns the parsed data sets of a measurement file into one table of named colours, with L*, a*
 * and b* held as text. For each data set with colour fields, a Layout gathers what its field
 * names, keywords and values say about its rows; a RowReader then reads single rows by that
 * Layout, and a Merger decides which data set each name is read from. Layouts and readers point
 * into the data sets, so readCgats keeps these in place until the table is built. What makes a
 * needed colour unusable throws CgatsReadError with a line, while disagreements that leave it
 * usable become findings.
 */
#include "core/read/cgats.h"
#include "core/read/cgatssyntax.h"
#include "core/model/messages.h"

#include "core/read/labcheck.h"
#include "core/read/measurednumber.h"
#include "core/read/reflectancelab.h"
#include "core/text/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pigmora {

using namespace cgats;

namespace {

// The order is the priority: layoutOf collects the columns in this order and RowReader::name takes
// the first with text in it.
constexpr std::array<std::string_view, 3> kNameFields = {"SAMPLE_NAME", "SAMPLE_ID", "SampleID"};
// The position in this array is the position in Layout::lab, so L, a, b must stay in this order.
constexpr std::array<std::string_view, 3> kLabFields = {"LAB_L", "LAB_A", "LAB_B"};
// Longest first: "SPECTRAL_" is also the start of the others.
constexpr std::array<std::string_view, 4> kSpectralPrefixes = {"SPECTRAL_NM_", "SPECTRAL_", "SPEC_", "nm"};
// Matched whole, not as a prefix. columnWavelength also meets "SPECTRAL_" at its start, but
// rejects it because "NM" is not made of digits, so the field still reaches the pair test.
constexpr std::string_view kPairWavelength = "SPECTRAL_NM";
constexpr std::string_view kPairValue = "SPECTRAL_DEC";
// A reflectance above this cannot be a 0-1 value: the file writes percentages.
constexpr double kLargestFraction = 1.5;

// Under which illuminant and observer the data set says LAB_* are.
enum class LabUnder { D50TwoDegrees, Unstated, Other };

// 2 for "2", "2 degree", "2_Degree", "2°"; nullopt for what is no angle.
std::optional<double> observerDegrees(std::string_view text)
{
    // The leading number is cut off before parsing, so "10 degree" gives measuredNumber just "10"
    // and leaves " degree" to be checked as the unit.
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == ','))
        ++end;
    const std::optional<double> degrees = measuredNumber(text.substr(0, end));
    std::string_view unit = text.substr(end);
    while (!unit.empty() && (isBlank(unit.front()) || unit.front() == '_'))
        unit.remove_prefix(1);
    // The empty unit admits a bare "2". Other trailing text voids the whole statement: "2 degree
    // observer" gives nullopt, which labConditions counts as an observer other than 2°.
    for (std::string_view known : {"", "\u00b0", "deg", "degree", "degrees"})
        if (equalsIgnoringCase(unit, known))
            return degrees;
    return std::nullopt;
}

// described is filled only when under is Other; in the two other cases it stays empty.
struct LabConditions {
    LabUnder under = LabUnder::Unstated;
    std::string described; // "D65/10°", for the failure of Lab that cannot be used
};

// Gathers every statement about illuminant and observer into two lists and then looks for one that
// contradicts D50 or 2°. A single contradiction makes the result Other, even when another keyword
// says D50 or 2°.
LabConditions labConditions(const DataSet &set)
{
    std::vector<std::string_view> illuminants;
    std::vector<std::string_view> observers;
    // Every keyword is visited instead of asking set.keyword(), because WEIGHTING_FUNCTION can
    // stand twice in one data set, once for the illuminant and once for the observer.
    for (const Keyword &k : set.keywords) {
        if (k.name != "WEIGHTING_FUNCTION")
            continue;
        // The value is a pair such as "ILLUMINANT, D65": the part before the first comma says what
        // is stated, the rest is the statement. A value lacking either part states nothing.
        const std::size_t comma = k.value.find(',');
        if (comma == std::string_view::npos)
            continue;
        const std::string_view what = trimmed(k.value.substr(0, comma));
        const std::string_view which = trimmed(k.value.substr(comma + 1));
        if (which.empty())
            continue;
        if (equalsIgnoringCase(what, "ILLUMINANT"))
            illuminants.push_back(which);
        else if (equalsIgnoringCase(what, "OBSERVER"))
            observers.push_back(which);
    }
    // A keyword with a blank value counts as not stated, so it cannot turn the result into Other.
    const auto add = [&](std::string_view name, std::vector<std::string_view> &statements) {
        if (const Keyword *k = set.keyword(name); k && !trimmed(k->value).empty())
            statements.push_back(trimmed(k->value));
    };
    add("ILLUMINANT", illuminants);
    add("ILLUMINATION_NAME", illuminants);
    add("OBSERVER", observers);
    add("OBSERVER_ANGLE", observers);

    const auto otherIlluminant = std::find_if(illuminants.begin(), illuminants.end(),
                                              [](std::string_view v) { return !equalsIgnoringCase(v, "D50"); });
    // An observer that cannot be read as an angle gives nullopt, which differs from 2.0 and so
    // counts as a contradiction.
    const auto otherObserver = std::find_if(observers.begin(), observers.end(),
                                            [](std::string_view v) { return observerDegrees(v) != 2.0; });
    LabConditions result;
    if (otherIlluminant == illuminants.end() && otherObserver == observers.end()) {
        // Both halves must be stated. D50 without an observer stays Unstated, unless the
        // identifier is CTI3, which settles it with no keywords at all.
        const bool stated = !illuminants.empty() && !observers.empty();
        result.under = stated || set.identifier == "CTI3" ? LabUnder::D50TwoDegrees : LabUnder::Unstated;
        return result;
    }
    result.under = LabUnder::Other;
    // Names the contradicting statement where there is one and the agreeing value otherwise: D50
    // with a 10 degree observer becomes "D50/10°". A half that was never stated is left out.
    if (!illuminants.empty())
        result.described = otherIlluminant != illuminants.end() ? std::string(*otherIlluminant) : "D50";
    if (!observers.empty()) {
        const std::string_view observer = otherObserver != observers.end() ? *otherObserver : "2";
        const std::optional<double> degrees = observerDegrees(observer);
        if (!result.described.empty())
            result.described += "/";
        // An observer that is no angle is quoted as the file has it, without a degree sign.
        result.described += degrees ? nanometres(*degrees) + "\u00b0" : std::string(observer);
    }
    return result;
}

// M0-M3 as a word of its own in a keyword's value ("M1", "Filter=M2");
// nullopt when none is named, or several.
std::optional<MeasurementCondition> namedCondition(std::string_view value)
{
    // Splits the value into runs of ASCII letters and digits and tries only words of two
    // characters starting with M. "Filter=M2" gives "Filter" and "M2"; "M10" is too long to be
    // taken for M1.
    std::optional<MeasurementCondition> named;
    std::size_t i = 0;
    while (i < value.size()) {
        const auto isWordChar = [&](std::size_t k) {
            const char c = value[k];
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        };
        while (i < value.size() && !isWordChar(i))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && isWordChar(i))
            ++i;
        // After trailing separators start equals the length of the value, which gives an empty
        // word that the size test below drops.
        const std::string_view word = value.substr(start, i - start);
        if (word.size() == 2 && (word[0] == 'M' || word[0] == 'm')) {
            const std::optional<MeasurementCondition> condition = parseConditionName(std::string{'M', word[1]});
            // The same condition named twice is accepted; two different ones make the value
            // ambiguous, and nothing is returned.
            if (condition && named && *named != *condition)
                return std::nullopt;
            if (condition)
                named = condition;
        }
    }
    return named;
}

// Takes the first keyword, in the order listed, whose value settles on one condition. A keyword
// that is present but names none, or several, does not end the search.
std::optional<MeasurementCondition> dataSetCondition(const DataSet &set)
{
    for (std::string_view name : {"MEASUREMENT_CONDITION", "MEASUREMENT_SOURCE", "FILTER"})
        if (const Keyword *k = set.keyword(name))
            if (const std::optional<MeasurementCondition> condition = namedCondition(k->value))
                return condition;
    return std::nullopt;
}

// The wavelength a spectral field name gives: nm380, SPECTRAL_NM_380, SPECTRAL_380, SPEC_380.
std::optional<double> columnWavelength(std::string_view field)
{
    // A prefix that matches but is not followed by digits alone moves on to the next prefix
    // instead of giving up.
    for (std::string_view prefix : kSpectralPrefixes) {
        if (field.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view digits = field.substr(prefix.size());
        // Only one to five digits count as a wavelength, which keeps names such as SPECTRAL_DEC
        // from being taken for a column.
        if (digits.empty() || digits.size() > 5
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        return measuredNumber(digits);
    }
    return std::nullopt;
}

// Why wavelengths (ascending) are no even spacing, or "".
std::string unevenSpacing(std::span<const double> nm)
{
    // Each step is compared with the first one: for 380, 390, 400, 420 the last step of 20 differs
    // from 10 and is reported. No wavelength or a single one passes. Equal neighbours are tested
    // first, so a duplicate gets its own message; the input must be sorted for them to be
    // neighbours.
    for (std::size_t i = 0; i + 1 < nm.size(); ++i) {
        if (nm[i + 1] == nm[i])
            return "two spectral values for " + nanometres(nm[i]) + " nm";
        if (i > 0 && nm[i + 1] - nm[i] != nm[1] - nm[0])
            return "the spectrum is not evenly spaced: " + nanometres(nm[1] - nm[0]) + " nm from "
                   + nanometres(nm[0]) + " to " + nanometres(nm[1]) + " nm, " + nanometres(nm[i + 1] - nm[i])
                   + " nm from " + nanometres(nm[i]) + " to " + nanometres(nm[i + 1]) + " nm";
    }
    return {};
}

// What the field names of a data set say about its rows.
struct Layout {
    // At most one column per name, in the order of kNameFields.
    std::vector<std::size_t> nameFields;
    // Set only when all three columns exist; layoutOf throws when some are missing.
    std::optional<std::array<std::size_t, 3>> lab;
    // nmNNN-style fields, by wavelength, and their spacing
    std::vector<std::size_t> spectralFields;
    // These describe spectralFields only. With pairs the wavelengths stand in the rows, so
    // spectrumLab works out start and step for each row.
    double startNm = 0;
    double stepNm = 0;
    // SPECTRAL_NM / SPECTRAL_DEC pairs: wavelength field, value field
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Why the spectral fields give no spectrum; reported only where one is needed.
    std::string spectrumProblem;
    // The line and value are those of the first reading above kLargestFraction, kept so that the
    // finding can point to the evidence.
    bool percent = false;
    std::int64_t percentLine = 0;
    std::string_view percentValue;
    LabConditions labConditions;
    std::optional<MeasurementCondition> condition;

    // Says that spectral fields exist, not that they can be used: spectrumProblem may still rule
    // them out.
    bool hasSpectrum() const { return !spectralFields.empty() || !pairs.empty(); }
    bool hasColour() const { return lab || hasSpectrum(); }
};

// Fills the spectral part of the layout and never throws. A problem is only recorded, because a
// data set whose LAB_* can be taken as written does not need its spectrum.
void findSpectralFields(const DataSet &set, Layout &layout)
{
    std::vector<std::pair<double, std::size_t>> columns;
    for (std::size_t f = 0; f < set.fields.size(); ++f) {
        const std::string_view field = set.fields[f];
        if (const std::optional<double> nm = columnWavelength(field)) {
            columns.emplace_back(*nm, f);
        } else if (field == kPairWavelength) {
            // A pair counts only when the two fields are neighbours, wavelength first. Field
            // numbers in the messages start at 1.
            if (f + 1 < set.fields.size() && set.fields[f + 1] == kPairValue)
                layout.pairs.emplace_back(f, f + 1);
            else
                layout.spectrumProblem = "SPECTRAL_NM (field " + std::to_string(f + 1)
                                         + ") is not followed by its SPECTRAL_DEC";
        } else if (field == kPairValue && (f == 0 || set.fields[f - 1] != kPairWavelength)) {
            layout.spectrumProblem = "SPECTRAL_DEC (field " + std::to_string(f + 1)
                                     + ") does not follow a SPECTRAL_NM";
        }
    }
    if (!columns.empty() && !layout.pairs.empty())
        layout.spectrumProblem = "the data format has both nmNNN-style spectral fields and SPECTRAL_NM / "
                                 "SPECTRAL_DEC pairs";
    // Columns may stand in any order in the file. Sorting by wavelength puts duplicates side by
    // side for unevenSpacing and gives the ascending order in which the values are later read.
    std::stable_sort(columns.begin(), columns.end());
    std::vector<double> nm;
    for (const auto &[wavelength, field] : columns) {
        nm.push_back(wavelength);
        layout.spectralFields.push_back(field);
    }
    // A problem found earlier is kept. With pairs alone nm is empty here and nothing is reported;
    // their spacing is checked row by row.
    if (layout.spectrumProblem.empty())
        layout.spectrumProblem = unevenSpacing(nm);
    if (!nm.empty()) {
        layout.startNm = nm.front();
        // A single wavelength has no step to measure, so 1 stands in for it.
        layout.stepNm = nm.size() > 1 ? nm[1] - nm[0] : 1;
    }
}

// 0-100 when any value of the data set exceeds what a fraction can be.
void findScale(const DataSet &set, Layout &layout)
{
    // The scale is decided for the whole data set, not per row: in a file of percentages a dark
    // colour may stay below 1.5 throughout, and read alone it would come out 100 times too light.
    // The search ends with the first row that settles it.
    for (std::size_t row = 0; row < set.rowCount() && !layout.percent; ++row) {
        const auto look = [&](std::size_t field) {
            const std::optional<double> value = measuredNumber(set.value(row, field));
            // percent is tested again because the field loops below run on to the end of the row;
            // without it a later value would replace the first one found.
            if (value && *value > kLargestFraction && !layout.percent) {
                layout.percent = true;
                layout.percentLine = set.rowLines[row];
                layout.percentValue = set.value(row, field);
            }
        };
        for (std::size_t field : layout.spectralFields)
            look(field);
        // Only the value of a pair is looked at; its wavelength, 380 for instance, would always
        // pass the limit.
        for (const auto &pair : layout.pairs)
            look(pair.second);
    }
}

// Works out once per data set what reading a row needs. Having only part of LAB_L, LAB_A and LAB_B
// fails here, even when spectral fields are present.
Layout layoutOf(const DataSet &set)
{
    Layout layout;
    std::array<std::optional<std::size_t>, 3> lab;
    for (std::size_t f = 0; f < set.fields.size(); ++f) {
        // Where a field name is repeated, its first column is used.
        for (std::size_t k = 0; k < kLabFields.size(); ++k)
            if (set.fields[f] == kLabFields[k] && !lab[k])
                lab[k] = f;
    }
    for (std::string_view name : kNameFields)
        for (std::size_t f = 0; f < set.fields.size(); ++f)
            if (set.fields[f] == name) {
                layout.nameFields.push_back(f);
                break;
            }
    const auto present = std::count_if(lab.begin(), lab.end(), [](const auto &f) { return f.has_value(); });
    if (present == 3)
        layout.lab = std::array<std::size_t, 3>{*lab[0], *lab[1], *lab[2]};
    else if (present > 0)
        throw CgatsReadError(set.formatLine, "the data format has only some of LAB_L, LAB_A and LAB_B; "
                                             "a colour needs all three");
    findSpectralFields(set, layout);
    // Must follow findSpectralFields, whose columns and pairs it searches.
    findScale(set, layout);
    layout.labConditions = labConditions(set);
    layout.condition = dataSetCondition(set);
    return layout;
}

// NUMBER_OF_FIELDS and NUMBER_OF_SETS say what the writer meant to write.
void checkCounts(const DataSet &set, std::vector<ImportedFinding> &findings)
{
    const auto check = [&](std::string_view name, std::size_t read, const std::string &what) {
        const Keyword *k = set.keyword(name);
        // Compared as text after trimming, so a value that is no number is simply reported as
        // different. A keyword that is absent is not a finding.
        if (k && trimmed(k->value) != std::to_string(read))
            findings.push_back({k->line, std::string(name) + " is " + std::string(trimmed(k->value)) + ", but "
                                             + what});
    };
    check("NUMBER_OF_FIELDS", set.fields.size(),
          "the data format of line " + std::to_string(set.formatLine) + " names "
              + counted(set.fields.size(), "field", "fields"));
    check("NUMBER_OF_SETS", set.rowCount(),
          "the data of line " + std::to_string(set.dataLine) + " holds " + counted(set.rowCount(), "row", "rows"));
}

// Reads single rows of one data set. It holds references to the data set, the layout and the
// colour computation, so all three must outlive it. Reading changes its state: values_ is reused
// from row to row, and usedSpectrum_ stays set once a spectrum has counted.
class RowReader {
public:
    RowReader(const DataSet &set, const Layout &layout, SpectrumColours &colours)
        : set_(set), layout_(layout), colours_(colours)
    {
    }

    // The first of SAMPLE_NAME, SAMPLE_ID and SampleID that is not empty.
    std::string_view name(std::size_t row) const
    {
        for (std::size_t field : layout_.nameFields)
            if (!set_.value(row, field).empty())
                return set_.value(row, field);
        throw CgatsReadError(set_.rowLines[row], "the row has no name: its SAMPLE_NAME, SAMPLE_ID and SampleID "
                                                 "fields are empty or missing");
    }

    // Either passes on the LAB_* text or computes the colour from the spectrum. A spectrum that
    // yields no colour is fatal only in the second case.
    ImportedRow read(std::size_t row)
    {
        ImportedRow imported;
        imported.name = asField(name(row));
        imported.line = set_.rowLines[row];
        imported.condition = layout_.condition;
        const LabUnder under = layout_.labConditions.under;
        // LAB_* with unstated conditions are used only when there is no spectrum. With one the
        // colour is computed and the LAB_* are not looked at; under another illuminant or observer
        // they are never used.
        const bool written =
            under == LabUnder::D50TwoDegrees || (under == LabUnder::Unstated && !layout_.hasSpectrum());
        if (layout_.lab && written) {
            const std::string_view L = set_.value(row, (*layout_.lab)[0]);
            const std::string_view a = set_.value(row, (*layout_.lab)[1]);
            const std::string_view b = set_.value(row, (*layout_.lab)[2]);
            imported.L = asField(L);
            imported.a = asField(a);
            imported.b = asField(b);
            // A spectrum that gives no colour only leaves the written values unchecked.
            std::string ignored;
            if (layout_.hasSpectrum())
                if (const std::optional<colour::Lab> measured = spectrumLab(row, ignored)) {
                    usedSpectrum_ = true;
                    if (std::optional<std::string> finding = labSpectrumFinding(L, a, b, *measured))
                        imported.findings.push_back(std::move(*finding));
                }
            return imported;
        }
        // Reached without a spectrum only when LAB_* exist under other conditions, since a data
        // set with neither is passed over before a reader is made. described is therefore filled
        // in.
        if (!layout_.hasSpectrum())
            throw CgatsReadError(imported.line, "LAB_* are " + layout_.labConditions.described
                                                    + ": no spectrum to compute D50/2\u00b0 from");
        std::string whyNot;
        const std::optional<colour::Lab> measured = spectrumLab(row, whyNot);
        if (!measured)
            throw CgatsReadError(imported.line, whyNot);
        imported.L = twoDecimals(measured->L);
        imported.a = twoDecimals(measured->a);
        imported.b = twoDecimals(measured->b);
        usedSpectrum_ = true;
        return imported;
    }

    const DataSet &set() const { return set_; }
    const Layout &layout() const { return layout_; }
    // Whether a row's values or check came from its spectrum.
    bool usedSpectrum() const { return usedSpectrum_; }

private:
    // Collects the row's reflectances in ascending wavelength order and has the shared
    // SpectrumColours compute the Lab. When this function itself gives up it returns nullopt with
    // the reason in whyNot. Callers check hasSpectrum() first.
    std::optional<colour::Lab> spectrumLab(std::size_t row, std::string &whyNot)
    {
        if (!layout_.spectrumProblem.empty()) {
            whyNot = layout_.spectrumProblem;
            return std::nullopt;
        }
        double startNm = layout_.startNm;
        double stepNm = layout_.stepNm;
        // The buffer still holds the previous row, whose values would otherwise come before this
        // one's.
        values_.clear();
        if (!layout_.spectralFields.empty()) {
            for (std::size_t field : layout_.spectralFields)
                if (!addValue(set_.value(row, field), whyNot))
                    return std::nullopt;
        } else {
            // Each row states its own wavelengths, so sorting and the spacing check are repeated
            // here for every row.
            std::vector<std::pair<double, std::string_view>> measured;
            for (const auto &[nmField, valueField] : layout_.pairs) {
                const std::optional<double> nm = measuredNumber(set_.value(row, nmField));
                // Written as a negated comparison so that a NaN would be refused as well.
                if (!nm || !(*nm > 0)) {
                    whyNot = "the wavelength " + quoted(set_.value(row, nmField)) + " is not a positive number";
                    return std::nullopt;
                }
                measured.emplace_back(*nm, set_.value(row, valueField));
            }
            // The value text travels with its wavelength, so values_ ends up in the same order as
            // nm.
            std::stable_sort(measured.begin(), measured.end(),
                             [](const auto &x, const auto &y) { return x.first < y.first; });
            std::vector<double> nm;
            for (const auto &[wavelength, text] : measured) {
                nm.push_back(wavelength);
                if (!addValue(text, whyNot))
                    return std::nullopt;
            }
            whyNot = unevenSpacing(nm);
            if (!whyNot.empty())
                return std::nullopt;
            // nm has at least one entry: without nmNNN-style columns, hasSpectrum() was true
            // because of the pairs.
            startNm = nm.front();
            stepNm = nm.size() > 1 ? nm[1] - nm[0] : 1;
        }
        return colours_.lab(startNm, stepNm, values_, whyNot);
    }

    bool addValue(std::string_view text, std::string &whyNot)
    {
        const std::optional<double> value = measuredNumber(text);
        if (!value) {
            whyNot = "spectrum value " + quoted(text) + " is not a number";
            return false;
        }
        // Once the data set is on the percent scale every value is divided, including those below
        // 1.5: 45.3 becomes 0.453 and 0.9 becomes 0.009.
        values_.push_back(layout_.percent ? *value / 100 : *value);
        return true;
    }

    const DataSet &set_;
    const Layout &layout_;
    SpectrumColours &colours_;
    std::vector<double> values_;
    bool usedSpectrum_ = false;
};

// Rows of the data sets that hold colours: matched by name (the n-th row of
// a name with the n-th of that name in another data set), in the order
// names first appear, each from the first data set in `preference` that
// holds it.
class Merger {
public:
    explicit Merger(std::vector<RowReader> &readers) : readers_(readers), rowsByName_(readers.size())
    {
        // Rows are listed in file order, so entry n of a name is its n-th occurrence, counted from
        // 0. name() runs for every row here, so a row without a name fails the import before a
        // colour is computed, even if that row would not have been chosen.
        for (std::size_t s = 0; s < readers.size(); ++s)
            for (std::size_t row = 0; row < readers[s].set().rowCount(); ++row)
                rowsByName_[s][readers[s].name(row)].push_back(row);
    }

    // Walking the data sets in file order fixes the order of the output; preference only decides,
    // inside take(), where the values come from.
    std::vector<ImportedRow> rows(const std::vector<std::size_t> &preference,
                                  const std::optional<MeasurementCondition> &wanted)
    {
        std::vector<ImportedRow> rows;
        std::unordered_map<std::string_view, std::size_t> taken; // rows of a name made so far
        for (std::size_t s = 0; s < readers_.size(); ++s) {
            std::unordered_map<std::string_view, std::size_t> seen;
            for (std::size_t row = 0; row < readers_[s].set().rowCount(); ++row) {
                const std::string_view name = readers_[s].name(row);
                const std::size_t n = seen[name]++;
                std::size_t &made = taken[name];
                // Skips an occurrence that an earlier data set already produced. If "Red" stands
                // twice in the first data set and three times in the second, the first makes
                // occurrences 0 and 1, and the second adds only occurrence 2.
                if (n < made)
                    continue;
                made = n + 1;
                rows.push_back(take(name, n, preference, wanted));
            }
        }
        return rows;
    }

private:
    // Null when the data set holds the name fewer than n + 1 times. The pointer stays valid
    // because rowsByName_ does not change after construction.
    const std::size_t *rowOf(std::size_t s, std::string_view name, std::size_t n) const
    {
        const auto found = rowsByName_[s].find(name);
        return found != rowsByName_[s].end() && n < found->second.size() ? &found->second[n] : nullptr;
    }

    // Reads one occurrence from the most preferred data set that has it. If that row cannot be
    // read the failure goes to the caller; the next data set is not tried.
    ImportedRow take(std::string_view name, std::size_t n, const std::vector<std::size_t> &preference,
                     const std::optional<MeasurementCondition> &wanted)
    {
        // The loop has no end check: it relies on preference listing every data set and on rows()
        // asking only for occurrences that one of them holds.
        auto source = preference.begin();
        while (!rowOf(*source, name, n))
            ++source;
        RowReader &reader = readers_[*source];
        ImportedRow row = reader.read(*rowOf(*source, name, n));
        const std::optional<MeasurementCondition> &condition = reader.layout().condition;
        // wanted is empty when no colour data set names a condition; no row is then reported as
        // deviating.
        if (wanted && condition != wanted)
            row.findings.push_back("no " + std::string(conditionName(*wanted)) + " measurement of this colour: "
                                   + (condition ? std::string(conditionName(*condition)) + " used"
                                                : "taken from the data set of line "
                                                      + std::to_string(reader.set().formatLine)
                                                      + ", which names no condition"));
        // Data sets before source lack this occurrence, so only later ones can repeat it. Two data
        // sets that both name no condition count as the same condition here. One finding is made,
        // for the first repeat.
        for (auto other = source + 1; other != preference.end(); ++other)
            if (readers_[*other].layout().condition == condition && rowOf(*other, name, n)) {
                row.findings.push_back("measured again on line "
                                       + std::to_string(readers_[*other].set().rowLines[*rowOf(*other, name, n)])
                                       + ", in a data set of the same condition; the first is used");
                break;
            }
        return row;
    }

    std::vector<RowReader> &readers_;
    std::vector<std::unordered_map<std::string_view, std::vector<std::size_t>>> rowsByName_;
};

} // namespace


// Runs in stages: lay out each data set, settle the wanted condition, rank the data sets, merge
// the rows, then report scales. Merging needs all layouts and the full ranking, so the stages
// cannot be interleaved.
ImportedTable readCgats(std::span<const std::string_view> lines, std::optional<MeasurementCondition> chosen)
{
    const std::vector<DataSet> sets = parseDataSets(lines);
    ImportedTable table;
    std::vector<Layout> layouts; // of the data sets that hold colours
    std::vector<const DataSet *> colourSets;
    layouts.reserve(sets.size());
    const auto held = [&](MeasurementCondition c) {
        return std::find(table.conditions.begin(), table.conditions.end(), c) != table.conditions.end();
    };
    for (const DataSet &set : sets) {
        // Counts are checked before the colour test, so data sets that are passed over get these
        // findings too.
        checkCounts(set, table.findings);
        Layout layout = layoutOf(set);
        if (!layout.hasColour()) {
            table.findings.push_back({set.formatLine, "this data set has no LAB_L, LAB_A, LAB_B or spectral "
                                                      "fields: passed over"});
            continue;
        }
        if (layout.nameFields.empty())
            throw CgatsReadError(set.formatLine, "the data format has no SAMPLE_NAME, SAMPLE_ID or SampleID "
                                                 "field: the colours have no names");
        if (layout.condition && !held(*layout.condition))
            table.conditions.push_back(*layout.condition);
        layouts.push_back(std::move(layout));
        // Pushed together with the layout, so one index means the same data set in layouts,
        // colourSets, readers and preference. The pointer holds because sets is const and is not
        // moved.
        colourSets.push_back(&set);
    }
    if (colourSets.empty())
        throw CgatsReadError(sets.front().formatLine, "the data format has no LAB_L, LAB_A, LAB_B and no "
                                                      "spectral fields: there is no colour to convert");

    // Stays empty when no colour data set names a condition. Otherwise it is the choice if
    // present, or else the first condition of the default order that the file holds.
    std::optional<MeasurementCondition> wanted;
    if (chosen && held(*chosen))
        wanted = chosen;
    for (MeasurementCondition c : kDefaultConditionOrder)
        if (!wanted && held(c))
            wanted = c;
    if (chosen && wanted != chosen)
        table.findings.push_back({0, wanted ? "the file holds no " + std::string(conditionName(*chosen))
                                                  + " measurements: " + std::string(conditionName(*wanted)) + " used"
                                            : "the file names no measurement condition, so "
                                                  + std::string(conditionName(*chosen)) + " could not be chosen"});

    // The wanted condition first, then the default order, then the data sets naming none.
    std::vector<std::size_t> preference;
    // The check for s keeps the wanted condition from being added again by the default order. With
    // data sets under M0, M2, none and M1, and M2 wanted, the result is 1, 3, 0, 2.
    const auto addUnder = [&](const std::optional<MeasurementCondition> &condition) {
        for (std::size_t s = 0; s < layouts.size(); ++s)
            if (layouts[s].condition == condition
                && std::find(preference.begin(), preference.end(), s) == preference.end())
                preference.push_back(s);
    };
    if (wanted)
        addUnder(wanted);
    for (MeasurementCondition c : kDefaultConditionOrder)
        addUnder(c);
    addUnder(std::nullopt);

    SpectrumColours colours;
    std::vector<RowReader> readers;
    readers.reserve(colourSets.size());
    // The readers keep references to elements of layouts, which must not grow from here on.
    for (std::size_t s = 0; s < colourSets.size(); ++s)
        readers.emplace_back(*colourSets[s], layouts[s], colours);
    table.rows = Merger(readers).rows(preference, wanted);

    // Must follow the merge, since usedSpectrum() turns true only as rows are read. A data set on
    // the percent scale whose spectra never counted gets no finding.
    for (const RowReader &reader : readers)
        if (reader.layout().percent && reader.usedSpectrum())
            table.findings.push_back({reader.layout().percentLine,
                                      "spectral values read on a 0\u2013100 scale, as this line holds "
                                          + quoted(reader.layout().percentValue) + ", above 1.5"});
    return table;
}

} // namespace pigmora
