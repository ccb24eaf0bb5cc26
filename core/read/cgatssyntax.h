#pragma once
// The syntax of CGATS.17 / IT8.7 files, apart from what their fields mean
// (core/read/cgats.h): keyword lines, the format's field names and the data
// rows, each data set with the keywords written since the previous one.
// Texts are views into the caller's lines.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cgats {

constexpr std::string_view kBeginDataFormat = "BEGIN_DATA_FORMAT";
constexpr std::string_view kEndDataFormat = "END_DATA_FORMAT";
constexpr std::string_view kBeginData = "BEGIN_DATA";
constexpr std::string_view kEndData = "END_DATA";
constexpr std::size_t kRecognitionLines = 200;

bool isBlank(char c);
std::string_view trimmedLeft(std::string_view text);
std::string_view trimmed(std::string_view text);
// ASCII letters alone, as the files' keywords are written.
bool equalsIgnoringCase(std::string_view x, std::string_view y);
// A line that holds the marker alone, perhaps with blanks and a comment.
bool isMarker(std::string_view line, std::string_view marker);
// A quoted field or value may hold a TAB, which would split the row.
std::string asField(std::string_view text);
// "1 field", "3 fields".
std::string counted(std::size_t count, std::string_view one, std::string_view many);

struct Keyword {
    std::string_view name;
    std::string_view value;
    std::int64_t line = 0;
    bool hasValue = false;
};

// One BEGIN_DATA_FORMAT ... END_DATA block with the keywords written since
// the previous one ended. Texts are views into the caller's lines.
struct DataSet {
    std::int64_t formatLine = 0;
    std::int64_t dataLine = 0;
    std::string_view identifier;
    std::vector<Keyword> keywords;
    std::vector<std::string_view> fields;
    std::vector<std::string_view> values; // row after row, one per field
    std::vector<std::int64_t> rowLines;

    std::size_t rowCount() const { return rowLines.size(); }
    std::string_view value(std::size_t row, std::size_t field) const { return values[row * fields.size() + field]; }

    // Repeated keywords: the last one counts.
    const Keyword *keyword(std::string_view name) const
    {
        for (auto k = keywords.rbegin(); k != keywords.rend(); ++k)
            if (k->name == name)
                return &*k;
        return nullptr;
    }
};

// Every data set of the lines; throws CgatsReadError naming the line where
// the syntax breaks.
std::vector<DataSet> parseDataSets(std::span<const std::string_view> lines);

} // namespace pigmora::cgats
