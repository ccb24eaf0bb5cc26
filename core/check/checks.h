#pragma once
// Checks over a colour table for what the RIP would take silently wrong:
// values that are no numbers or out of range, names that clash or break the
// CSV line, rows that are passed over. They only look: the conversion makes
// the same lines whether or not they ran.
#include "pigmora/table.h"
#include "pigmora/linelist.h"
#include "core/model/rows.h"
#include "pigmora/lineforms.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// Every finding of the rows the name rule takes (line 0 excluded), the
// reader's among them, and of the table as a whole.
TableCheck checkColourTable(const LineList &table, OutputForm form, const TableOrigin &origin = {},
                            const NameRule &names = {});
// TableCheck::convertedRows alone.
std::vector<std::uint32_t> convertedRows(const LineList &table, const NameRule &names = {});
// The findings alone, for whoever needs no list of rows (the converter's
// warnings): four bytes a row less.
std::vector<Finding> colourTableFindings(const LineList &table, OutputForm form,
                                         const TableOrigin &origin = {}, const NameRule &names = {});

// The checks of colourTableFindings in parts that may run at once, each on
// a thread of the caller's: a part checks a run of rows. Once every part is
// checked, findings(), called once, searches the names for repeats and gives
// what colourTableFindings gives. The table, origin and rule must outlive it.
class TableChecker {
public:
    TableChecker(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names,
                 int parts = 1);
    ~TableChecker();
    TableChecker(const TableChecker &) = delete;
    TableChecker &operator=(const TableChecker &) = delete;

    int parts() const { return int(parts_.size()); }
    void checkPart(int part);
    std::vector<Finding> findings();
    // TableCheck::refusal, once findings() has been called.
    const std::optional<Finding> &refusal() const { return refusal_; }

private:
    struct Part;
    const LineList &table_;
    OutputForm form_;
    const TableOrigin &origin_;
    const NameRule &names_;
    // Rows from here on that the rule passes over are worth a finding when
    // they hold a colour: those of a text table below its header line.
    std::int64_t passedOverFrom_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::optional<Finding> refusal_;
};

} // namespace pigmora
