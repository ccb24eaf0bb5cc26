#include "core/check/checks.h"
#include "core/model/messages.h"
#include "core/text/casefold.h"
#include "core/text/hidden.h"
#include "core/text/numbers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace pigmora {

namespace {

// A plain decimal number as written: its digits as one integer (the first
// 19), how many there are, and how many follow the point.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    std::string_view unsignedText;

    // digits / 10^fractionDigits is exactly the number, and both fit a double.
    bool exact() const { return digitCount <= 15 && fractionDigits <= 15; }
};

std::optional<PlainDecimal> readPlainDecimal(std::string_view text);

constexpr std::array<std::string_view, 3> kValueNames = {"L*", "a*", "b*"};

struct Range {
    double low;
    double high;
    std::string_view text;
};
// a* and b* are stored as signed bytes by the Lab encodings of colour files.
constexpr std::array<Range, 3> kRanges = {{
    {0, 100, "0\u2026100"},
    {-128, 127, "\u2212" "128\u2026127"},
    {-128, 127, "\u2212" "128\u2026127"},
}};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Names compare as a person reads them: letter case and surrounding blanks ignored.
std::string nameKey(std::string_view name)
{
    std::string key;
    appendCaseFolded(trimBlanks(name), key);
    return key;
}

// The key of a repeated-name search, written into a buffer that is reused,
// so a million names cost no million strings.
void foldName(std::string_view name, std::string &key)
{
    name = trimBlanks(name);
    key.resize(name.size());
    char *out = key.data();
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            key.clear();
            appendCaseFoldedBmp(name, key);
            return;
        }
        *out++ = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
}

// Lower-cases the ASCII letters of eight ASCII bytes at once.
std::uint64_t asciiLower(std::uint64_t word)
{
    const std::uint64_t fromA = word + 0x3F3F3F3F3F3F3F3FULL; // high bit set from 'A' on
    const std::uint64_t pastZ = word + 0x2525252525252525ULL; // high bit set past 'Z'
    return word | ((fromA & ~pastZ & 0x8080808080808080ULL) >> 2);
}

// The last n < 8 bytes of a key as one word, the first byte lowest, the
// rest zero. Read with loads of a fixed size: a copy of n bytes into a word
// on the stack costs a stall on reading the word back, a third of the hash's
// time on a million names.
std::uint64_t tailBytes(const char *p, std::size_t n)
{
    if (n >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return std::uint64_t(low) | std::uint64_t(high) << ((n - 4) * 8);
    }
    if (n == 0)
        return 0;
    const auto byte = [p](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])) << (i * 8); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// A hash of 32 bits of a key's bytes, lower-cased first when `lower`;
// equal hashes are only a reason to compare the names.
template <bool lower>
std::uint32_t hashBytes(std::string_view key)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ (lower ? asciiLower(word) : word)) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    const std::uint64_t tail = tailBytes(key.data() + i, key.size() - i);
    h = (h ^ (lower ? asciiLower(tail) : tail)) * 0x94D049BB133111EBULL;
    h ^= h >> 29;
    return std::uint32_t(h ^ (h >> 32));
}

bool isAscii(std::string_view text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Calls visit(row) for each row the conversion makes a line of, in order.
template <typename Visit>
void forEachConvertedRow(const LineList &table, const NameRule &names, Visit &&visit)
{
    const ConvertedRowTest converted(table, names);
    for (std::int64_t row = 1; row < table.count(); ++row)
        if (converted(row, table[row]))
            visit(row);
}

void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

bool wouldBeNumberWithPoint(std::string_view text)
{
    if (std::count(text.begin(), text.end(), ',') != 1)
        return false;
    std::string withPoint(text);
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    return plainDecimal(withPoint).has_value();
}

// "missing b*" and the like, for a name followed by valueCount values.
std::string missingValuesText(std::size_t valueCount)
{
    static constexpr std::array<std::string_view, 3> missing = {
        "missing L*, a* and b*", "missing a* and b*", "missing b*"};
    return std::string(missing[std::min<std::size_t>(valueCount, 2)]);
}

std::string missingFieldsText(std::size_t wordCount)
{
    return missingValuesText(wordCount == 0 ? 0 : wordCount - 1) + ": the conversion stops at this row";
}

// "extra field "3"" or "extra fields "4", "5"": the words from first on.
std::string extraFieldsList(const WordList &words, std::size_t first)
{
    std::string text = words.size() == first + 1 ? "extra field " : "extra fields ";
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first)
            text += ", ";
        text += quoted(words[i]);
    }
    return text;
}

std::string extraFieldsText(const WordList &words)
{
    return extraFieldsList(words, 4) + (words.size() == 5 ? " after b* is ignored" : " after b* are ignored");
}

constexpr std::uint64_t kTensPowers[] = {
    1,           10,           100,           1000,           10000,           100000,
    1000000,     10000000,     100000000,     1000000000,     10000000000,     100000000000,
    1000000000000, 10000000000000, 100000000000000, 1000000000000000};

// Compared as integers where the number is exact (a million rows need no
// division), as doubles where it is long.
bool inRange(const PlainDecimal &number, const Range &range)
{
    if (!number.exact()) {
        const double value = *plainDecimal(number.unsignedText) * (number.negative ? -1 : 1);
        return value >= range.low && value <= range.high;
    }
    const double bound = number.negative ? -range.low : range.high;
    // Bounds are whole numbers up to 128: times 10^15 they fit 64 bits.
    return number.digits <= std::uint64_t(bound) * kTensPowers[number.fractionDigits];
}

// What is wrong with the value of L* (index 0), a* or b* as it stands: each
// finding handed to add. A table row's values and a typed line's are judged alike.
template <typename Add> void valueFindings(std::string_view value, std::size_t index, Add &&add)
{
    // text is the number as written.
    const auto checkRange = [&](std::string_view text, const PlainDecimal &number) {
        const Range &range = kRanges[index];
        if (!inRange(number, range))
            add(std::string(kValueNames[index]) + " " + std::string(trimBlanks(text)) + " is outside "
                + std::string(range.text));
    };
    if (const std::optional<PlainDecimal> number = readPlainDecimal(value)) {
        checkRange(value, *number);
        return;
    }
    if (isDecimalCommaNumber(value)) {
        const std::string written = writtenValue(value);
        add(decimalCommaWrittenMessage(kValueNames[index], value, written));
        checkRange(written, *readPlainDecimal(written));
        return;
    }
    add(std::string(kValueNames[index]) + " " + quoted(value) + " is not a number"
        + (wouldBeNumberWithPoint(value) ? " (decimal comma?)" : ""));
}

bool rowBefore(const Finding &a, const Finding &b)
{
    return a.row < b.row;
}

// Each row's findings stay together, those of `more` after those it had.
void mergeByRow(std::vector<Finding> &findings, std::vector<Finding> &&more)
{
    if (more.empty())
        return;
    std::vector<Finding> merged;
    merged.reserve(findings.size() + more.size());
    std::merge(std::make_move_iterator(findings.begin()), std::make_move_iterator(findings.end()),
               std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()),
               std::back_inserter(merged), rowBefore);
    findings = std::move(merged);
}

// The hidden characters of a name, as a finding's text; empty when it has none.
std::string hiddenCharactersFinding(std::string_view name)
{
    if (!mayHoldHiddenCharacters(name))
        return {};
    const std::string codePoints = hiddenCodePoints(name);
    return codePoints.empty() ? std::string() : invisibleCharactersMessage(codePoints);
}

class RowChecker {
public:
    // rows: how many rows this checker is to see, at most.
    RowChecker(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names,
               std::int64_t passedOverFrom, std::vector<Finding> &findings, std::int64_t rows)
        : table_(table), form_(form), origin_(origin), names_(names), passedOverFrom_(passedOverFrom),
          findings_(findings)
    {
        hashes_.reserve(std::size_t(std::max<std::int64_t>(rows, 0)));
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
    void appendNames(const RowChecker &later)
    {
        hashes_.insert(hashes_.end(), later.hashes_.begin(), later.hashes_.end());
    }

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
        remember(name);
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
            const bool negative = p < end && *p == '-';
            if (p < end && (*p == '-' || *p == '+'))
                ++p;
            std::uint64_t digits = 0;
            const char *const integer = p;
            for (; p < end && unsigned(*p - '0') <= 9; ++p)
                digits = digits * 10 + unsigned(*p - '0');
            const bool point = p < end && *p == '.';
            int fractionDigits = 0;
            if (point) {
                const char *const fraction = ++p;
                for (; p < end && unsigned(*p - '0') <= 9; ++p)
                    digits = digits * 10 + unsigned(*p - '0');
                fractionDigits = int(p - fraction);
            }
            const int digitCount = int(p - integer) - (point ? 1 : 0);
            // L* and a* end at their tabs, b* at the end of the row.
            if (digitCount == 0 || (index < 2 ? p == end || *p != '\t' : p != end))
                return false;
            // 15 digits at most, so none was dropped and the number is exact.
            if (digitCount > 15 || digits > kBounds[index][negative] * kTensPowers[fractionDigits])
                return false;
            ++p; // past the tab
        }
        remember(name, printableAscii);
        return true;
    }

    void add(std::string text) { findings_.push_back({row_, line_, std::move(text)}); }

    void checkValue(std::string_view value, std::size_t index)
    {
        valueFindings(value, index, [this](std::string text) { add(std::move(text)); });
    }

    // The hash of the name's key (see foldName); an ASCII name, nearly every
    // one, is lower-cased as it is hashed. knownAscii spares a pass over it.
    void remember(std::string_view name, bool knownAscii = false)
    {
        name = trimBlanks(name);
        if (knownAscii || isAscii(name)) {
            hashes_.push_back(hashBytes<true>(name));
            return;
        }
        foldName(name, key_);
        hashes_.push_back(hashBytes<false>(key_));
    }

    // Bits of the hashes that more than one name has. A name whose bit is
    // already set may repeat an earlier one; most find their bit clear and
    // are never looked at again. The bits lie all over memory: each is asked
    // for well before it is needed.
    // How far ahead the bits of names are asked for.
    static constexpr std::size_t kAhead = 16;

    std::vector<std::uint64_t> collidedBits()
    {
        // About sixteen bits a row: few names land on a bit already set.
        int bits = 16;
        while (bits < 32 && (std::uint64_t(1) << bits) < std::uint64_t(table_.count()) * 16)
            ++bits;
        bitShift_ = 32 - bits;
        seen_.assign(std::size_t(1) << (bits > 6 ? bits - 6 : 0), 0);
        std::vector<std::uint64_t> collided;
        for (std::size_t i = 0; i < hashes_.size(); ++i) {
            if (i + kAhead < hashes_.size())
                prefetch(&seen_[std::size_t(bitOf(hashes_[i + kAhead]) >> 6)]);
            const std::uint64_t bit = bitOf(hashes_[i]);
            std::uint64_t &word = seen_[std::size_t(bit >> 6)];
            const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
            if (word & mask)
                collided.push_back(bit);
            word |= mask;
        }
        return collided;
    }

    // Rows whose names came before, in row order. One hash and two bits a
    // name find the few that may repeat; only those are compared, and a name
    // is read again from its row only when two hashes meet.
    std::vector<Finding> repeatedNames()
    {
        std::vector<Finding> found;
        const std::vector<std::uint64_t> collided = collidedBits();
        if (collided.empty())
            return found;
        std::fill(seen_.begin(), seen_.end(), 0);
        for (const std::uint64_t bit : collided)
            seen_[std::size_t(bit >> 6)] |= std::uint64_t(1) << (bit & 63);
        // Hash above row: equal hashes meet when sorted, each group in row order.
        std::vector<std::uint64_t> candidates;
        std::size_t named = 0;
        forEachConvertedRow(table_, names_, [&](std::int64_t row) {
            if (named + kAhead < hashes_.size())
                prefetch(&seen_[std::size_t(bitOf(hashes_[named + kAhead]) >> 6)]);
            const std::uint32_t hash = hashes_[named++];
            const std::uint64_t bit = bitOf(hash);
            if (seen_[std::size_t(bit >> 6)] & (std::uint64_t(1) << (bit & 63)))
                candidates.push_back(std::uint64_t(hash) << 32 | std::uint64_t(row));
        });
        std::sort(candidates.begin(), candidates.end());

        WordList words;
        std::string otherKey;
        const auto hashOf = [](std::uint64_t n) { return n >> 32; };
        const auto rowOf = [](std::uint64_t n) { return std::int64_t(n & 0xFFFFFFFFu); };
        for (std::size_t group = 0; group < candidates.size();) {
            std::size_t end = group + 1;
            while (end < candidates.size() && hashOf(candidates[end]) == hashOf(candidates[group]))
                ++end;
            for (std::size_t i = group + 1; i < end; ++i) {
                const std::int64_t row = rowOf(candidates[i]);
                splitRowWords(table_[row], words, name_);
                foldName(words[0], key_);
                for (std::size_t j = group; j < i; ++j) {
                    const std::int64_t earlier = rowOf(candidates[j]);
                    splitRowWords(table_[earlier], words, name_);
                    foldName(words[0], otherKey);
                    if (otherKey == key_) {
                        found.push_back({row, origin_.fileLine(row), "same name as " + origin_.place(earlier)});
                        break;
                    }
                }
            }
            group = end;
        }
        std::sort(found.begin(), found.end(), rowBefore);
        return found;
    }

private:
    const LineList &table_;
    OutputForm form_;
    const TableOrigin &origin_;
    const NameRule &names_;
    std::int64_t passedOverFrom_;
    std::vector<Finding> &findings_;
    std::uint64_t bitOf(std::uint32_t hash) const { return hash >> bitShift_; }
    std::string name_; // a quoted name's text
    std::int64_t passedOver_ = 0;
    std::int64_t firstShortRow_ = -1;
    std::size_t shortRowWords_ = 0;

    int bitShift_ = 32;
    std::vector<std::uint64_t> seen_;        // a bit for each hash seen, by its top bits
    std::vector<std::uint32_t> hashes_;      // of each converted row's name, in row order
    std::string key_;
    std::int64_t row_ = 0;
    std::int64_t line_ = 0;
};

constexpr std::string_view kSpecialPrefix = "SPOTCOLOR_NAME:";
constexpr std::string_view kLabPrefix = "; D50_LAB:";

// A spot-colour line's name and the text of its values, as the RIP reads
// them: the special-colours form's name between its two fixed texts, the
// CSV form's up to its first comma. Nothing when the line has no values.
struct NameAndValues {
    std::string_view name;
    std::string_view values;
};
std::optional<NameAndValues> splitSpotColourLine(std::string_view line)
{
    if (line.starts_with(kSpecialPrefix)) {
        const std::size_t end = line.rfind(kLabPrefix);
        if (end == std::string_view::npos || end < kSpecialPrefix.size())
            return std::nullopt;
        return NameAndValues{line.substr(kSpecialPrefix.size(), end - kSpecialPrefix.size()),
                             line.substr(end + kLabPrefix.size())};
    }
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    return NameAndValues{line.substr(0, comma), line.substr(comma + 1)};
}

// The name an existing special-colour line gives its colour.
std::optional<std::string_view> existingName(std::string_view line)
{
    if (const std::optional<NameAndValues> split = splitSpotColourLine(line))
        return split->name;
    return std::nullopt;
}

} // namespace

std::string TableOrigin::place(std::int64_t row) const
{
    if (!byteOffsets.empty())
        return "byte offset "
               + std::to_string(row >= 0 && std::size_t(row) < byteOffsets.size() ? byteOffsets[std::size_t(row)] : -1);
    return "line " + std::to_string(fileLine(row));
}

std::string TableOrigin::place(const Finding &finding) const
{
    if (finding.line > 0)
        return "line " + std::to_string(finding.line);
    if (finding.row >= 0 && !byteOffsets.empty())
        return place(finding.row);
    return {};
}

std::span<const Finding> TableCheck::findingsOf(std::int64_t row) const
{
    const Finding probe{row, 0, {}};
    const auto [first, last] = std::equal_range(findings.begin(), findings.end(), probe, rowBefore);
    // Pointer and size: Emscripten's libc++ has no span of an iterator pair.
    return {findings.data() + (first - findings.begin()), std::size_t(last - first)};
}

namespace {

std::optional<PlainDecimal> readPlainDecimal(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty())
        return std::nullopt;
    PlainDecimal number;
    number.negative = text.front() == '-';
    const std::size_t start = (number.negative || text.front() == '+') ? 1 : 0;
    const char *p = text.data() + start;
    const char *const end = text.data() + text.size();
    // Up to 19 digits fit a 64-bit integer; Lab values have a handful.
    const auto readDigits = [&] {
        for (; p < end && unsigned(*p - '0') <= 9; ++p, ++number.digitCount)
            if (number.digitCount < 19)
                number.digits = number.digits * 10 + unsigned(*p - '0');
    };
    readDigits();
    const int integerDigits = number.digitCount;
    if (p < end && *p == '.') {
        ++p;
        readDigits();
    }
    if (p != end || number.digitCount == 0)
        return std::nullopt;
    number.fractionDigits = number.digitCount - integerDigits;
    number.unsignedText = text.substr(start);
    return number;
}

} // namespace

std::optional<double> plainDecimal(std::string_view text)
{
    const std::optional<PlainDecimal> number = readPlainDecimal(text);
    if (!number)
        return std::nullopt;
    // An integer and a power of ten both exact in a double give a correctly
    // rounded quotient; longer numbers take the general route.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double value = 0;
    if (number->exact()) {
        value = double(number->digits) / kPowersOfTen[number->fractionDigits];
    } else {
        const std::optional<double> general = decimalValue(number->unsignedText);
        if (!general)
            return std::nullopt;
        value = *general;
    }
    return number->negative ? -value : value;
}

std::optional<double> writtenNumber(std::string_view value)
{
    if (isDecimalCommaNumber(value))
        return plainDecimal(writtenValue(value));
    return plainDecimal(value);
}

std::optional<colour::Lab> rowLab(const WordList &words)
{
    if (words.size() < 4)
        return std::nullopt;
    const std::optional<double> L = writtenNumber(words[1]);
    const std::optional<double> a = writtenNumber(words[2]);
    const std::optional<double> b = writtenNumber(words[3]);
    if (!L || !a || !b)
        return std::nullopt;
    return colour::Lab{*L, *a, *b};
}

std::optional<colour::Lab> rowLab(std::string_view row)
{
    WordList words;
    SplitTextIntoWords(row, words);
    return rowLab(words);
}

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

std::optional<SpotColourLine> readSpotColourLine(std::string_view line)
{
    if (trimBlanks(line).empty())
        return std::nullopt;
    SpotColourLine read;
    const std::optional<NameAndValues> split = splitSpotColourLine(line);
    if (!split) {
        read.name = line.starts_with(kSpecialPrefix) ? line.substr(kSpecialPrefix.size()) : line;
        return read;
    }
    read.name = split->name;
    // Every comma separates two values, so an empty one between two commas counts.
    std::string_view values = split->values;
    for (;;) {
        const std::size_t comma = values.find(',');
        read.values.push_back(values.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        values.remove_prefix(comma + 1);
    }
    return read;
}

LineCheck checkSpotColourLine(std::string_view text)
{
    LineCheck check;
    check.line = readSpotColourLine(text);
    if (!check.line)
        return check;
    const WordList &values = check.line->values;
    const auto add = [&](std::string finding) { check.findings.push_back(std::move(finding)); };
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i)
        valueFindings(values[i], i, add);
    if (values.size() < 3)
        add(missingValuesText(values.size()));
    if (values.size() > 3)
        add(extraFieldsList(values, 3) + " after b*");
    if (std::string hidden = hiddenCharactersFinding(check.line->name); !hidden.empty())
        add(std::move(hidden));
    if (values.size() >= 3) {
        const std::optional<double> L = plainDecimal(values[0]);
        const std::optional<double> a = plainDecimal(values[1]);
        const std::optional<double> b = plainDecimal(values[2]);
        if (L && a && b)
            check.lab = colour::Lab{*L, *a, *b};
    }
    return check;
}

void checkAgainstExistingFile(std::vector<Finding> &findings, const LineList &table, const TableOrigin &origin,
                              const LineList &existingFile, const NameRule &names)
{
    std::unordered_map<std::string, std::int64_t> existing;
    for (std::int64_t i = 0; i < existingFile.count(); ++i)
        if (const std::optional<std::string_view> name = existingName(existingFile[i]))
            existing.try_emplace(nameKey(*name), i + 1);
    if (existing.empty())
        return;

    std::vector<Finding> found;
    WordList words;
    std::string name;
    forEachConvertedRow(table, names, [&](std::int64_t row) {
        splitRowWords(table[row], words, name);
        const auto it = existing.find(nameKey(words[0]));
        if (it != existing.end())
            found.push_back({row, origin.fileLine(row),
                             quoted(words[0]) + " is already in the file (line " + std::to_string(it->second)
                                 + ")"});
    });
    mergeByRow(findings, std::move(found));
}

} // namespace pigmora
