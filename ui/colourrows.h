#pragma once
// What the views' gutters show: each line's colour swatch, its findings and
// the text of its tooltip. The table view shows the colour table line for
// line; the output view shows the converted rows, its n-th line coming from
// the n-th converted row. The core's texts (UTF-8) are widened only for the
// tooltip and the list of findings a person asks for.
#include "pigmora/job.h"
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"
#include "pigmora/table.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace pigmora::ui {

struct Swatch {
    enum Kind {
        None,    // the line is no converted row
        Colour,  // colour holds the display colour, clipped when out of gamut
        Hatched, // a value is not a number
    };
    Kind kind = None;
    QColor colour;
    bool outOfGamut = false;
    bool warning = false; // the row has findings
};

// A finding as a view lists it: the view line to scroll to (-1 for the
// whole table) and the text shown, "line N: TEXT" or TEXT.
struct ViewFinding {
    qsizetype viewLine = -1;
    QString text;
};

class ColourRows {
public:
    enum class View { Table, Output };

    // The job's table and origin are shared, not copied: a long table's line
    // index is large. The check is of the form and rule the rows were
    // checked for, which the job may since have been told others of.
    ColourRows(std::shared_ptr<const Job> job, TableCheck check) : job_(std::move(job)), check_(std::move(check)) {}

    const std::shared_ptr<const Job> &job() const { return job_; }
    const LineList &table() const { return job_->table(); }
    const TableCheck &check() const { return check_; }

    // The table row behind a view line, or -1.
    qsizetype rowOf(View view, qsizetype line) const;
    Swatch swatch(View view, qsizetype line) const;
    // Empty when the line is no converted row.
    QString toolTip(View view, qsizetype line) const;
    std::vector<ViewFinding> findings(View view) const;
    // What stops the table's conversion, apart from the findings: no row the
    // name rule takes, or the first short row. Only the table view has one.
    std::optional<ViewFinding> refusal(View view) const;
    // As many as findings() lists, without a text made for each.
    std::size_t findingCount() const { return check_.findings.size(); }
    // The view line findings() gives a finding of the check, or -1.
    qsizetype viewLineOf(View view, const Finding &finding) const;

private:
    std::shared_ptr<const Job> job_;
    TableCheck check_;
};

using SharedColourRows = std::shared_ptr<const ColourRows>;

// The same for a line of the output view as a person changed it, read back
// as the RIP reads it: no table row stands behind it any more.
Swatch lineSwatch(const ReadBackLine &line);
QString lineToolTip(const ReadBackLine &line);

} // namespace pigmora::ui
