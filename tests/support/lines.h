#pragma once
// Line lists as the tests make and read them: from a list of strings, back
// into strings, and text split into lines by the line list's own split.
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::test {

LineList linesOf(std::initializer_list<std::string_view> lines);
LineList linesOf(const std::vector<std::string> &lines);
std::vector<std::string> toStrings(const LineList &list);
std::string joined(const LineList &list, char separator);

// Text split into lines as a loaded file is (at CR, LF or CR LF, a break at
// the very end adding no line, a NUL ending the text), for readers that
// take lines; views into a list of its own. Bytes the loader would refuse
// (invalid UTF-8) are split as they stand.
class SplitLines {
public:
    explicit SplitLines(std::string_view text);
    const std::vector<std::string_view> &views() const { return views_; }
    operator std::span<const std::string_view>() const { return views_; }
    std::size_t size() const { return views_.size(); }
    std::string_view operator[](std::size_t i) const { return views_[i]; }

private:
    LineList list_;
    std::vector<std::string_view> views_;
};

// The spot-colour file at path with these lines, saved as a front end saves one.
void writeSpecialColourFile(const std::string &path, const std::vector<std::string> &lines, bool append,
                            OutputForm form = OutputForm::Csv);

} // namespace pigmora::test
