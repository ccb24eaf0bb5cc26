#include "core/check/checks.h"
#include "core/check/repeatednames.h"
#include "core/check/values.h"
#include "core/model/findings.h"
#include "core/model/messages.h"
#include "core/text/decimal.h"
#include "core/text/hidden.h"

#include <cstring>

#include <algorithm>
#include <iterator>
#include <limits>

namespace pigmora {

namespace {

// Calls visit(row) for each row the conversion makes a line of, in order.
template <typename Visit>
void forEachConvertedRow(const LineList &table, const NameRule &names, Visit &&visit)
{
    const ConvertedRowTest converted(table, names);
    for (std::int64_t row = 1; row < table.count(); ++row)
        if (converted(row, table[row]))
            visit(row);
}

std::string missingFieldsText(std::size_t wordCount)
{
    return missingValuesText(wordCount == 0 ? 0 : wordCount - 1) + ": the conversion stops at this row";
}

std::string extraFieldsText(const WordList &words)
{
    return extraFieldsList(words, 4) + (words.size() == 5 ? " after b* is ignored" : " after b* are ignored");
}

class RowChecker {
public:
    // rows: how many rows this checker is to see, at most.
    RowChecker(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names,
               std::int64_t passedOverFrom, std::vector<Finding> &findings, std::int64_t rows)
        : table_(table), form_(form), origin_(origin), names_(names), passedOverFrom_(passedOverFrom),
          findings_(findings)
    {
        repeats_.reserve(std::size_t(std::max<std::int64_t>(rows, 0)));
    }

    // The converted rows from begin to before end; how many there are.
    std::int64_t checkRows(std::int64_t begin, std::int64_t end)
    {
        const ConvertedRowTest converted(table_, names_);
        std::int64_t count = 0;
        WordList words;
        for (std::int64_t row = begin; row < end; ++row) {
            const std::string_view text = table_[row];
            if (!converted(row, text)) {
                if (row >= passedOverFrom_ && !text.empty())
                    checkPassedOver(row, text, words);
                continue;
            }
            ++count;
            if (checkPlainRow(text))
                continue;
            splitRowWords(text, words, name_);
            // A converted row has its name as its first word.
            checkRow(row, words);
        }
        return count;
    }

    // Rows passed over for their names that hold a colour: a name, then
    // three number-like values.
    std::int64_t passedOver() const { return passedOver_; }
    // The first converted row too short to convert, and how many words it
    // has; -1 when there is none.
    std::int64_t firstShortRow() const { return firstShortRow_; }
    std::size_t shortRowWords() const { return shortRowWords_; }

    // The names of the rows after this checker's, checked by another.
    void appendNames(const RowChecker &later) { repeats_.append(later.repeats_); }

    // A row the rule passes over, when it holds a colour: a person who
    // wrote a name in other letters, or after a blank, meant it converted.
    void checkPassedOver(std::int64_t row, std::string_view text, WordList &words)
    {
        const std::size_t tab = text.find('\t');
        if (tab == std::string_view::npos)
            return;
        words.clear(); // the splitter leaves the words of an empty text as they were
        SplitTextIntoWords(text.substr(tab + 1), words);
        if (words.size() < 3 || !writtenNumber(words[0]) || !writtenNumber(words[1]) || !writtenNumber(words[2]))
            return;
        std::string_view name = text.substr(0, tab);
        if (isQuotedCell(name)) {
            name_ = unquotedCell(name);
            name = name_;
        }
        ++passedOver_;
        row_ = row;
        line_ = origin_.fileLine(row);
        add(passedOverRowMessage(name, names_));
    }

    void checkRow(std::int64_t row, const WordList &words)
    {
        row_ = row;
        line_ = origin_.fileLine(row);
        if (words.size() < 4) {
            add(missingFieldsText(words.size()));
            if (firstShortRow_ < 0) {
                firstShortRow_ = row;
                shortRowWords_ = words.size();
            }
        }
        for (std::size_t i = 1; i < std::min<std::size_t>(words.size(), 4); ++i)
            checkValue(words[i], i - 1);
        if (words.size() > 4)
            add(extraFieldsText(words));
        if (words.empty())
            return;
        const std::string_view name = words[0];
        if (form_ == OutputForm::Csv && name.find(',') != std::string_view::npos)
            add("name contains a comma: the CSV line gets extra fields");
        if (std::string hidden = hiddenCharactersFinding(name); !hidden.empty())
            add(std::move(hidden));
        repeats_.remember(name);
    }

    // The row read in one pass, as nearly every row of a large table is
    // written: a name that starts the row, then three plain numbers within
    // their ranges, each right after its tab, and nothing else. Such a row
    // has no findings, and only its name is remembered. False, with nothing
    // done, for any other row: checkRow says what is wrong with it.
    bool checkPlainRow(std::string_view row)
    {
        const char *p = row.data();
        const char *const end = p + row.size();
        if (p == end || *p == ' ' || *p == '\t' || *p == '"')
            return false;
        const char *const nameEnd = static_cast<const char *>(std::memchr(p, '\t', row.size()));
        if (!nameEnd)
            return false;
        const std::string_view name(p, std::size_t(nameEnd - p));
        if (form_ == OutputForm::Csv && name.find(',') != std::string_view::npos)
            return false;
        // Nearly every name is printable ASCII: one pass says so, for the
        // repeated-name search too.
        const bool printableAscii = !mayHoldHiddenCharacters(name);
        if (!printableAscii && !hiddenCodePoints(name).empty())
            return false;
        p = nameEnd + 1;
        // The bounds as whole numbers: -low for a negative value, high for another.
        static constexpr std::uint64_t kBounds[3][2] = {{100, 0}, {127, 128}, {127, 128}};
        for (std::size_t index = 0; index < 3; ++index) {
            const std::optional<Decimal> number = readDecimal(std::string_view(p, std::size_t(end - p)), {});
            if (!number)
                return false;
            p += number->length;
            // L* and a* end at their tabs, b* at the end of the row.
            if (index < 2 ? p == end || *p != '\t' : p != end)
                return false;
            // 15 digits at most, so none was dropped and the number is exact.
            if (!number->exact()
                || number->digits > kBounds[index][number->negative] * kTensPowers[number->fractionDigits])
                return false;
            ++p; // past the tab
        }
        repeats_.remember(name, printableAscii);
        return true;
    }

    void add(std::string text) { findings_.push_back({row_, line_, std::move(text)}); }

    void checkValue(std::string_view value, std::size_t index)
    {
        found_.clear();
        valueFindings(value, index, found_);
        for (std::string &text : found_)
            add(std::move(text));
    }

    std::vector<Finding> repeatedNames() { return repeats_.find(table_, origin_, names_); }

private:
    const LineList &table_;
    OutputForm form_;
    const TableOrigin &origin_;
    const NameRule &names_;
    std::int64_t passedOverFrom_;
    std::vector<Finding> &findings_;
    std::string name_; // a quoted name's text
    std::int64_t passedOver_ = 0;
    std::int64_t firstShortRow_ = -1;
    std::size_t shortRowWords_ = 0;

    RepeatedNames repeats_;
    std::vector<std::string> found_; // a value's findings
    std::int64_t row_ = 0;
    std::int64_t line_ = 0;
};

} // namespace

struct TableChecker::Part {
    Part(const TableChecker &checker, std::int64_t from, std::int64_t to)
        : begin(from), end(to),
          rows(checker.table_, checker.form_, checker.origin_, checker.names_, checker.passedOverFrom_, findings,
               to - from)
    {
    }
    std::int64_t begin;
    std::int64_t end;
    std::vector<Finding> findings;
    RowChecker rows;
    std::int64_t converted = 0;
};

TableChecker::TableChecker(const LineList &table, OutputForm form, const TableOrigin &origin,
                           const NameRule &names, int parts)
    : table_(table), form_(form), origin_(origin), names_(names),
      passedOverFrom_(origin.fromReader ? std::numeric_limits<std::int64_t>::max()
                                        : std::max<std::int64_t>(table.indexOf(kHeaderLine) + 1, 1))
{
    // Line 0 is never checked.
    const std::int64_t rows = std::max<std::int64_t>(table.count() - 1, 0);
    parts = std::max(parts, 1);
    for (int i = 0; i < parts; ++i)
        parts_.push_back(std::make_unique<Part>(*this, 1 + rows * i / parts, 1 + rows * (i + 1) / parts));
}

TableChecker::~TableChecker() = default;

void TableChecker::checkPart(int part)
{
    Part &p = *parts_.at(std::size_t(part));
    p.converted = p.rows.checkRows(p.begin, p.end);
}

std::vector<Finding> TableChecker::findings()
{
    // The parts hold their rows in order, one after the other.
    std::vector<Finding> findings = std::move(parts_[0]->findings);
    std::int64_t converted = parts_[0]->converted;
    std::int64_t passedOver = parts_[0]->rows.passedOver();
    RowChecker &first = parts_[0]->rows;
    const RowChecker *shortRow = first.firstShortRow() >= 0 ? &first : nullptr;
    for (std::size_t i = 1; i < parts_.size(); ++i) {
        findings.insert(findings.end(), std::make_move_iterator(parts_[i]->findings.begin()),
                        std::make_move_iterator(parts_[i]->findings.end()));
        converted += parts_[i]->converted;
        passedOver += parts_[i]->rows.passedOver();
        if (!shortRow && parts_[i]->rows.firstShortRow() >= 0)
            shortRow = &parts_[i]->rows;
        first.appendNames(parts_[i]->rows);
    }
    mergeByRow(findings, first.repeatedNames());
    const LineList &table = table_;
    const TableOrigin &origin = origin_;
    const NameRule &names = names_;

    // What the reader noticed about a row comes before what the checks see
    // in it; about the file, before all else. Rows passed over need neither.
    std::vector<Finding> whole;
    std::vector<Finding> readerRows;
    const ConvertedRowTest isConverted(table, names);
    for (const Finding &finding : origin.readerFindings) {
        if (finding.row < 0)
            whole.push_back(finding);
        else if (finding.row < table.count() && isConverted(finding.row, table[finding.row]))
            readerRows.push_back(finding);
    }
    if (!readerRows.empty()) {
        mergeByRow(readerRows, std::move(findings));
        findings = std::move(readerRows);
    }

    const std::int64_t named = std::max<std::int64_t>(table.count() - 1, 0);
    const std::int64_t skipped = named - converted;
    if (origin.fromReader && skipped > 0)
        whole.push_back({-1, 0, skippedColoursMessage(skipped, named, names)});
    if (!origin.fromReader && passedOver > 0)
        whole.push_back({-1, 0, skippedColoursMessage(passedOver, converted + passedOver, names)});
    // The conversion refuses a table of no line before it meets a short row.
    if (converted == 0)
        refusal_ = Finding{-1, 0, nothingToWriteMessage(passedOverColours(table, names), names)};
    else if (shortRow)
        refusal_ = Finding{shortRow->firstShortRow(), origin.fileLine(shortRow->firstShortRow()),
                           shortRowReason(std::int64_t(shortRow->shortRowWords()), names)};
    findings.insert(findings.begin(), std::make_move_iterator(whole.begin()),
                    std::make_move_iterator(whole.end()));
    return findings;
}

std::vector<Finding> colourTableFindings(const LineList &table, OutputForm form, const TableOrigin &origin,
                                         const NameRule &names)
{
    TableChecker checker(table, form, origin, names);
    checker.checkPart(0);
    return checker.findings();
}

std::vector<std::uint32_t> convertedRows(const LineList &table, const NameRule &names)
{
    std::vector<std::uint32_t> rows;
    forEachConvertedRow(table, names, [&](std::int64_t row) { rows.push_back(std::uint32_t(row)); });
    return rows;
}

TableCheck checkColourTable(const LineList &table, OutputForm form, const TableOrigin &origin,
                            const NameRule &names)
{
    TableCheck check;
    {
        // Its names' hashes go before the list of rows takes their room.
        TableChecker checker(table, form, origin, names);
        checker.checkPart(0);
        check.findings = checker.findings();
        check.refusal = checker.refusal();
    }
    check.convertedRows = convertedRows(table, names);
    return check;
}

} // namespace pigmora
