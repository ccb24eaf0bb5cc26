// The page's worker calls the core through these: Workbench with the bytes
// of a chosen file in, plain JavaScript values and typed arrays out.
#include "core/texts.h"
#include "web/page.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

using emscripten::val;

namespace pigmora::page {

namespace {

// A copy the JavaScript side owns: a view into the module's memory would
// be left dangling when the memory grows.
template <typename T>
val ownedArray(const T *data, std::size_t count)
{
    return val(emscripten::typed_memory_view(count, data)).call<val>("slice");
}

val ownedBytes(std::string_view bytes)
{
    return ownedArray(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

ProgressCallback progressOf(const val &report)
{
    if (report.isUndefined() || report.isNull())
        return {};
    return [report](int width) { report(width); };
}

OutputForm formOf(const std::string &name)
{
    return name == "special" ? OutputForm::SpecialColours : OutputForm::Csv;
}

val problemOf(const Problem &problem)
{
    val out = val::object();
    out.set("message", problem.message);
    out.set("reason", problem.reason);
    return out;
}

// rows: table indexes (-1 for the whole file); texts as a list shows them,
// with the place in the file first ("line 12: ...", "byte offset 212: ...").
val findingsOf(const std::vector<Finding> &findings, const TableOrigin &origin)
{
    std::vector<std::int32_t> rows;
    val texts = val::array();
    rows.reserve(findings.size());
    for (const Finding &finding : findings) {
        rows.push_back(std::int32_t(finding.row));
        const std::string place = origin.place(finding);
        texts.call<void>("push", place.empty() ? finding.text : place + ": " + finding.text);
    }
    val out = val::object();
    out.set("rows", ownedArray(rows.data(), rows.size()));
    out.set("texts", texts);
    return out;
}

val openedOf(const Opened &opened)
{
    static constexpr const char *kStatus[] = {"table", "unrecognised", "failed"};
    val out = val::object();
    out.set("status", std::string(kStatus[opened.status]));
    out.set("problem", problemOf(opened.problem));
    out.set("kind", std::string(opened.kind));
    val conditions = val::array();
    for (const MeasurementCondition condition : opened.conditions)
        conditions.call<void>("push", std::string(conditionName(condition)));
    out.set("conditions", conditions);
    out.set("condition", opened.condition ? std::string(conditionName(*opened.condition)) : std::string());
    return out;
}

class PageBindings {
public:
    // condition: "M0" to "M3", or "" for the file's default.
    val open(const std::string &bytes, const std::string &name, const std::string &condition,
             const val &progress)
    {
        return openedOf(bench_.open(bytes, name, parseConditionName(condition), progressOf(progress)));
    }

    val reread(const std::string &condition, const val &progress)
    {
        return openedOf(bench_.reread(parseConditionName(condition), progressOf(progress)));
    }

    // The table's lines in UTF-8, LF between them, for the table view: as
    // bytes, which the worker's TextDecoder makes a string of many times
    // faster than embind's conversion of a std::string.
    val tableText() const { return ownedBytes(bench_.table().join('\n')); }
    // Where each table line came from, for the view's line column: the file
    // line, or for a swatch exchange file the byte offset; a text table's
    // line i is file line i + 1, and neither list is given.
    val places() const
    {
        const TableOrigin &origin = bench_.origin();
        val out = val::object();
        const std::vector<double> lines(origin.lines.begin(), origin.lines.end());
        const std::vector<double> offsets(origin.byteOffsets.begin(), origin.byteOffsets.end());
        out.set("lines", ownedArray(lines.data(), lines.size()));
        out.set("byteOffsets", ownedArray(offsets.data(), offsets.size()));
        return out;
    }

    val check(const std::string &form, bool allNames)
    {
        bench_.check(formOf(form), allNames);
        const TableCheck &check = bench_.tableCheck();
        val out = val::object();
        out.set("flags", ownedArray(bench_.swatchFlags().data(), bench_.swatchFlags().size()));
        out.set("colours", ownedArray(bench_.swatchColours().data(), bench_.swatchColours().size()));
        out.set("convertedRows", ownedArray(check.convertedRows.data(), check.convertedRows.size()));
        out.set("findings", findingsOf(check.findings, bench_.origin()));
        return out;
    }

    // existingBytes is null when Append is off.
    val convert(const std::string &form, bool allNames, const val &existingBytes, const std::string &existingName,
                const val &progress) const
    {
        std::optional<Workbench::Existing> existing;
        std::string bytes;
        if (!existingBytes.isNull() && !existingBytes.isUndefined()) {
            bytes = existingBytes.as<std::string>();
            existing = Workbench::Existing{bytes, existingName};
        }
        const Conversion conversion = bench_.convert(formOf(form), allNames, existing, progressOf(progress));
        val out = val::object();
        out.set("fileName", conversion.fileName);
        if (conversion.problem) {
            out.set("problem", problemOf(*conversion.problem));
            return out;
        }
        out.set("problem", val::null());
        out.set("lines", ownedBytes(conversion.lines)); // UTF-8, as tableText
        out.set("lineCount", double(conversion.lineCount));
        out.set("existingLineCount", double(conversion.existingLineCount));
        out.set("fileBytes", ownedBytes(conversion.fileBytes));
        out.set("findings", findingsOf(conversion.findings, bench_.origin()));
        return out;
    }

    val checkReport() const { return ownedBytes(bench_.checkReport()); }

private:
    Workbench bench_;
};

// The fixed messages the page itself needs, when the browser cannot read a file.
val texts()
{
    val out = val::object();
    out.set("inputFileError", inputFileErrorMessage());
    out.set("outputFileError", outputFileErrorMessage());
    out.set("supportEmail", supportEmail());
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(pigmora_page)
{
    emscripten::class_<PageBindings>("Workbench")
        .constructor<>()
        .function("open", &PageBindings::open)
        .function("reread", &PageBindings::reread)
        .function("tableText", &PageBindings::tableText)
        .function("places", &PageBindings::places)
        .function("check", &PageBindings::check)
        .function("convert", &PageBindings::convert)
        .function("checkReport", &PageBindings::checkReport);
    emscripten::function("texts", &texts);
}

} // namespace pigmora::page
