/*
 * Reads a colour file into one table with a header line and records where its rows came from.
 * Bytes that open as a swatch exchange file go straight to readAse; the rest become a LineList,
 * whose detected kind picks the reader. The lists of places in origin run parallel to the table,
 * header included, so a row added to one has to be added to the other. Findings use row index -1
 * for the file as a whole. When reading from a source, the data is taken as a table only after the
 * source proved unchanged.
 */
#include "core/read/colourfile.h"

#include "core/read/cxf.h"
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/read/ase.h"
#include "core/read/cgats.h"
#include "core/read/filekind.h"
#include "core/model/messages.h"

#include <algorithm>
#include <utility>

namespace pigmora {

namespace {

void sortConditions(ColourFile &file, const ColourFileOptions &options)
{
    // unique drops equal neighbours alone, so the sort has to come first: M2, M0, M2 becomes M0,
    // M2.
    std::sort(file.conditions.begin(), file.conditions.end());
    file.conditions.erase(std::unique(file.conditions.begin(), file.conditions.end()), file.conditions.end());
    const auto held = [&](MeasurementCondition c) {
        return std::find(file.conditions.begin(), file.conditions.end(), c) != file.conditions.end();
    };
    if (options.condition && held(*options.condition)) {
        file.condition = options.condition;
        return;
    }
    // Reached when no condition was asked for or the file lacks it. A file without conditions
    // matches nothing and leaves file.condition empty.
    for (const MeasurementCondition c : kDefaultConditionOrder)
        if (held(c)) {
            file.condition = c;
            return;
        }
}

// Kinds whose files name no measurement condition say so when one is asked
// for, as the readers of the others do.
void noConditionToChoose(ColourFile &file, const ColourFileOptions &options)
{
    if (options.condition)
        file.origin.readerFindings.push_back({-1, 0, "the file names no measurement condition, so "
                                                         + std::string(conditionName(*options.condition))
                                                         + " could not be chosen"});
}

// Rows of a measurement or swatch file: the header, then one line each,
// with their places, conditions and findings.
void takeImported(ColourFile &file, ImportedTable &&imported, bool byteOffsets)
{
    TableOrigin &origin = file.origin;
    origin.fromReader = true;
    file.table.add(kHeaderLine);
    // The header has no place in the file; -1 or 0 fills its slot so that a row's table index also
    // finds its place.
    if (byteOffsets)
        origin.byteOffsets.push_back(-1);
    else
        origin.lines.push_back(0);
    // The list of conditions is either as long as the table or empty: once a single row names a
    // condition, the rows without one get a nullopt entry.
    const bool anyCondition = std::any_of(imported.rows.begin(), imported.rows.end(),
                                          [](const ImportedRow &row) { return row.condition.has_value(); });
    if (anyCondition)
        origin.conditions.push_back(std::nullopt);
    for (const ImportedFinding &finding : imported.findings)
        origin.readerFindings.push_back({-1, finding.line, finding.text});
    for (ImportedRow &row : imported.rows) {
        // Taken before the add, so it is the index of the row about to be added: 1 for the first
        // colour, as the header is 0.
        const std::int64_t index = file.table.count();
        file.table.add(colourTableLine(row));
        if (byteOffsets)
            origin.byteOffsets.push_back(row.byteOffset);
        else
            origin.lines.push_back(row.line);
        if (anyCondition)
            origin.conditions.push_back(row.condition);
        for (std::string &text : row.findings)
            origin.readerFindings.push_back({index, row.line, std::move(text)});
    }
    file.conditions = std::move(imported.conditions);
}

void readCxf3(ColourFile &file, std::string_view text, const ColourFileOptions &options)
{
    TableOrigin &origin = file.origin;
    origin.fromReader = true;
    file.table.add(kHeaderLine);
    origin.lines.push_back(0);
    origin.conditions.push_back(std::nullopt);
    // Rows arrive one at a time, so whether any names a condition is known only at the end. The
    // list is filled as they come and dropped below if none did.
    bool anyCondition = false;
    // The document's own findings come back after the last row. Those of the rows wait here so
    // that the document's can go first.
    std::vector<Finding> rowFindings;
    const CxfReadOptions cxfOptions{options.condition, true, true};
    CxfDocumentFacts facts = readCxF(
        text, cxfOptions,
        [&](const CxfRow &row) {
            const std::int64_t index = file.table.count();
            file.table.add(row.text);
            origin.lines.push_back(row.line);
            origin.conditions.push_back(row.condition);
            anyCondition = anyCondition || row.condition.has_value();
            for (const std::string &finding : row.findings)
                rowFindings.push_back({index, row.line, finding});
        },
        options.progress, options.parsing);
    if (!anyCondition)
        origin.conditions = {};
    for (std::string &finding : facts.findings)
        origin.readerFindings.push_back({-1, 0, std::move(finding)});
    origin.readerFindings.insert(origin.readerFindings.end(), std::make_move_iterator(rowFindings.begin()),
                                 std::make_move_iterator(rowFindings.end()));
    file.conditions = std::move(facts.conditions);
}

ColourFile readAseBytes(std::string_view bytes, const ColourFileOptions &options)
{
    ColourFile file;
    takeImported(file, readAse(bytes), true);
    noConditionToChoose(file, options);
    file.kind = FileKind::Ase;
    return file;
}

// What a NUL cut off the text is said first, before what was read of it.
void textCutByNul(ColourFile &file, const std::optional<LineList::NulEnd> &nul)
{
    // A NUL as the last byte cut nothing off, so there is nothing to report.
    if (!nul || nul->bytesAfter == 0)
        return;
    std::vector<Finding> &findings = file.origin.readerFindings;
    findings.insert(findings.begin(), Finding{-1, 0, nulEndsTextMessage(nul->offset, nul->bytesAfter)});
}

} // namespace

ColourFile readColourLines(LineList lines, const ColourFileOptions &options)
{
    ColourFile file;
    // The NUL and the kind are both asked for while the lines are still there: the branches below
    // may move them away or forget them.
    const std::optional<LineList::NulEnd> nul = lines.nulEnd();
    const FileKind kind = detectFileKind(lines);
    if (kind == FileKind::TextTable) {
        file.table = std::move(lines);
        noConditionToChoose(file, options);
    } else if (kind == FileKind::Cxf3) {
        // The reader takes the text whole; the lines would only cost memory.
        lines.forgetLines();
        readCxf3(file, lines.loadedText(), options);
    } else if (kind == FileKind::Cgats) {
        const std::vector<std::string_view> views = lines.views();
        takeImported(file, readCgats(views, options.condition), false);
    } else {
        file.kind = FileKind::None;
        textCutByNul(file, nul);
        return file;
    }
    sortConditions(file, options);
    textCutByNul(file, nul);
    file.kind = kind;
    return file;
}

ColourFile readColourBytes(std::string_view bytes, const ColourFileOptions &options)
{
    // Before the line list: it stops at the NUL that follows "ASEF".
    if (isAseFile(bytes))
        return readAseBytes(bytes, options);
    return readColourLines(LineList::fromBytes(bytes), options);
}

ColourFile readColourFile(InputSource &source, const ColourFileOptions &options)
{
    constexpr std::size_t kSignatureBytes = 4;
    std::string head(kSignatureBytes, '\0');
    bool ase = false;
    std::string aseBytes;
    LineList lines;
    try {
        std::size_t got = 0;
        // A read may give fewer bytes than asked for, so the loop goes on to 4 bytes or the end: a
        // source giving 1 and then 3 fills the head in two turns.
        for (std::size_t more; got < head.size() && (more = source.read(head.data() + got, head.size() - got)) > 0;)
            got += more;
        // A file shorter than the signature would otherwise carry the filling NULs along as if
        // they were its own content.
        head.resize(got);
        ase = isAseFile(head);
        // The source is read once, so the bytes already taken for the test are handed on with it;
        // without them the content would lack its start.
        if (ase)
            aseBytes = readAllBytes(source, std::move(head));
        else
            lines.loadFrom(source, head);
    } catch (const Error &) {
        // A file cut while it was read can end in half a character: that
        // it changed is the reason to give.
        source.checkUnchanged();
        throw;
    }
    // Before the bytes are read as a table: a file copied in as it is
    // converted would give its last row cut short.
    source.checkUnchanged();
    if (ase)
        return readAseBytes(aseBytes, options);
    return readColourLines(std::move(lines), options);
}

ColourFile readColourFile(const std::string &path, const ColourFileOptions &options)
{
    InputSource source = InputSource::openFile(path);
    return readColourFile(source, options);
}

} // namespace pigmora
