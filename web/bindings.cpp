// The page's worker calls the core through these: Workbench with the bytes
// of a chosen file in, plain JavaScript values and typed arrays out.
#include "core/model/messages.h"
#include "web/page.h"

#include <emscripten/bind.h>
#include <emscripten/heap.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// A view the worker writes a file's bytes into; it goes empty when the
// memory grows, and is asked for again then.
val roomView(std::span<char> room)
{
    return val(emscripten::typed_memory_view(room.size(), reinterpret_cast<std::uint8_t *>(room.data())));
}

val ownedBytes(std::string_view bytes)
{
    return ownedArray(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

ProgressCallback progressOf(const val &report)
{
    if (report.isUndefined() || report.isNull())
        return {};
    // The page's bar is 400 wide.
    return [report](std::int64_t done, std::int64_t total) { report(int(done * 400 / total)); };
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
    out.set("kind", std::string(fileKindName(opened.kind)));
    val conditions = val::array();
    for (const MeasurementCondition condition : opened.conditions)
        conditions.call<void>("push", std::string(conditionName(condition)));
    out.set("conditions", conditions);
    out.set("condition", opened.condition ? std::string(conditionName(*opened.condition)) : std::string());
    return out;
}

// Where each line of a text ends: the offset of its LF.
std::vector<std::uint32_t> lineFeeds(std::string_view text)
{
    std::vector<std::uint32_t> ends;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ends.push_back(std::uint32_t(at));
    return ends;
}

class PageBindings {
public:
    // Room for a file of size bytes in the module's memory: the worker
    // copies the file there itself, and open() or convert() takes it. (A
    // typed array handed over as a std::string is copied a byte at a time.)
    val bytesRoom(double size)
    {
        pending_.assign(std::size_t(size), '\0');
        return bytesView();
    }
    // The room again, after the memory grew.
    val bytesView()
    {
        return roomView(pending_);
    }

    // The first touch of memory the module has not used before costs the
    // browser a page fault for every 4 KiB, which on a large table made a
    // third of the time to read and convert it. So while the person picks
    // a file, the worker touches the memory a file of fileSize bytes takes
    // to read, check and convert, a step at a time (true while there is
    // more to touch); memoryReady() gives it back to the allocator, which
    // keeps it for them.
    bool readyMemory(double fileSize)
    {
        if (!ready_) {
            readySize_ = std::size_t(fileSize) * kWorkingMemoryPerByte;
            ready_ = static_cast<char *>(std::malloc(readySize_));
            readyTouched_ = 0;
            if (!ready_)
                return false;
        }
        const std::size_t end = std::min(readySize_, readyTouched_ + kReadyStep);
        for (; readyTouched_ < end; readyTouched_ += 4096)
            static_cast<volatile char *>(ready_)[readyTouched_] = 0;
        return readyTouched_ < readySize_;
    }
    void memoryReady()
    {
        std::free(ready_);
        ready_ = nullptr;
    }

    // condition: "M0" to "M3", or "" for the file's default.
    val open(const std::string &name, const std::string &condition, const val &progress)
    {
        return openedOf(bench_.open(std::move(pending_), name, parseConditionName(condition), progressOf(progress)));
    }

    // A chosen file read as it arrives (Workbench::beginOpen): the worker
    // puts each piece the browser hands it in the view, in order, and says
    // how far it is in; with ahead, the lines of that form and rule are made
    // meanwhile, for the first convert() with them.
    val beginOpen(const std::string &name, double size, const std::string &form, bool allNames, bool ahead)
    {
        std::optional<Workbench::Ahead> options;
        if (ahead)
            options = Workbench::Ahead{formOf(form), allNames};
        bench_.beginOpen(name, std::size_t(size), options);
        return arrivingView();
    }
    // The room again, after the memory grew.
    val arrivingView() { return roomView(bench_.arrivingRoom()); }
    void arrived(double bytes) { bench_.arrived(std::size_t(bytes)); }
    val finishOpen(const std::string &condition, const val &progress)
    {
        return openedOf(bench_.finishOpen(parseConditionName(condition), progressOf(progress)));
    }

    val reread(const std::string &condition, const val &progress)
    {
        return openedOf(bench_.reread(parseConditionName(condition), progressOf(progress)));
    }

    // The table as the view shows it, in two parts, so the first screen is
    // shown before the whole text has crossed: first the count of lines,
    // the first of them (joined by LF) and where each line came from in the
    // file: the file line, or for a swatch exchange file the byte offset; a
    // text table's line i is file line i + 1, and neither list is given.
    val tableStart() const
    {
        const LineList &table = bench_.table();
        const std::string first = firstLines(table);
        const TableOrigin &origin = bench_.origin();
        const std::vector<double> lines(origin.lines.begin(), origin.lines.end());
        const std::vector<double> offsets(origin.byteOffsets.begin(), origin.byteOffsets.end());
        val out = val::object();
        out.set("count", double(table.count()));
        out.set("first", ownedBytes(first));
        out.set("lines", ownedArray(lines.data(), lines.size()));
        out.set("byteOffsets", ownedArray(offsets.data(), offsets.size()));
        return out;
    }

    // The same first lines of a text table while it arrives
    // (Workbench::arrivingTable), once it has as many, for the view to show
    // meanwhile; else null. Its lines are those of the table read.
    val tablePreview() const
    {
        const LineList *const lines = bench_.arrivingTable();
        if (!lines || lines->count() < kFirstLines)
            return val::null();
        return ownedBytes(firstLines(*lines));
    }

    // Then every line: their UTF-8 text as bytes, which a view decodes only
    // for the lines in sight, and where each begins and ends in it.
    val tableText() const
    {
        const LineList &table = bench_.table();
        const std::size_t count = std::size_t(table.count());
        std::vector<std::uint32_t> starts(count), ends(count);
        std::string_view text;
        if (count > 0) {
            const char *base = table[0].data();
            for (std::size_t i = 0; i < count; ++i) {
                const std::string_view line = table[std::int64_t(i)];
                starts[i] = std::uint32_t(line.data() - base);
                ends[i] = std::uint32_t(starts[i] + line.size());
            }
            text = {base, ends.back()};
        }
        val out = val::object();
        out.set("text", ownedBytes(text));
        out.set("starts", ownedArray(starts.data(), starts.size()));
        out.set("ends", ownedArray(ends.data(), ends.size()));
        return out;
    }

    // The checks in steps (Workbench::beginCheck), their result once complete.
    void beginCheck(const std::string &form, bool allNames) { bench_.beginCheck(formOf(form), allNames); }
    bool stepCheck() { return bench_.stepCheck(); }
    val checkResult() const
    {
        const TableCheck &check = bench_.tableCheck();
        val out = val::object();
        out.set("flags", ownedArray(bench_.swatchFlags().data(), bench_.swatchFlags().size()));
        out.set("colours", ownedArray(bench_.swatchColours().data(), bench_.swatchColours().size()));
        out.set("convertedRows", ownedArray(check.convertedRows.data(), check.convertedRows.size()));
        out.set("findings", findingsOf(check.findings, bench_.origin()));
        // Why the conversion would refuse the table, apart from the findings:
        // its row (-1 for the whole table), as the list shows it (its place
        // first), and in the conversion's words.
        val refusal = val::null();
        if (check.refusal) {
            refusal = val::object();
            refusal.set("row", std::int32_t(check.refusal->row));
            const std::string place = bench_.origin().place(*check.refusal);
            refusal.set("text", place.empty() ? check.refusal->text : place + ": " + check.refusal->text);
            refusal.set("words", *bench_.refusalText());
        }
        out.set("refusal", refusal);
        return out;
    }

    // append: the file to add to is the one bytesRoom() took. Like the
    // table, the result comes in two parts: this one says what was made
    // and holds the first lines; conversionBytes() gives the rest.
    val convert(const std::string &form, bool allNames, bool append, const std::string &existingName,
                const val &progress)
    {
        std::optional<Workbench::Existing> existing;
        const std::string bytes = append ? std::move(pending_) : std::string();
        pending_.clear();
        if (append)
            existing = Workbench::Existing{bytes, existingName};
        std::optional<Conversion> ahead;
        if (!append)
            ahead = bench_.takeConversionAhead(formOf(form), allNames);
        // The last one's bytes, never taken, make room for these.
        conversion_ = Conversion();
        conversion_ = ahead ? std::move(*ahead) : bench_.convert(formOf(form), allNames, existing, progressOf(progress));
        val out = val::object();
        out.set("fileName", conversion_.fileName);
        if (conversion_.problem) {
            out.set("problem", problemOf(*conversion_.problem));
            return out;
        }
        out.set("problem", val::null());
        const std::string_view lines = conversion_.lines();
        std::size_t firstEnd = 0;
        for (int i = 0; i < kFirstLines && firstEnd < lines.size(); ++i) {
            const std::size_t feed = lines.find('\n', firstEnd);
            firstEnd = feed == std::string_view::npos ? lines.size() : feed + 1;
        }
        out.set("first", ownedBytes(lines.substr(0, firstEnd)));
        out.set("lineCount", double(conversion_.lineCount));
        out.set("existingLineCount", double(conversion_.existingLineCount));
        out.set("findings", findingsOf(conversion_.findings, bench_.origin()));
        return out;
    }

    // The file as it is saved, and the lines in UTF-8 with where each ends:
    // the end of the file when it is UTF-8, so they cross to the page once.
    val conversionBytes()
    {
        const Conversion conversion = std::move(conversion_);
        conversion_ = Conversion();
        val out = val::object();
        out.set("fileBytes", ownedBytes(conversion.fileBytes));
        if (conversion.linesInFile) {
            out.set("linesAt", double(conversion.linesAt));
        } else {
            out.set("linesAt", -1);
            out.set("lines", ownedBytes(conversion.ownLines));
        }
        const std::vector<std::uint32_t> ends = lineFeeds(conversion.lines());
        out.set("lineEnds", ownedArray(ends.data(), ends.size()));
        return out;
    }

    val checkReport() const { return ownedBytes(bench_.checkReport()); }

private:
    // Lines the first part of the table or of the lines holds: more than
    // a 4K screen shows.
    static constexpr int kFirstLines = 400;

    static std::string firstLines(const LineList &table)
    {
        std::string first;
        for (std::int64_t i = 0; i < std::min<std::int64_t>(table.count(), kFirstLines); ++i) {
            first += table[i];
            first += '\n';
        }
        return first;
    }

    // What reading, checking and converting a text table take, about, per byte of it.
    static constexpr std::size_t kWorkingMemoryPerByte = 6;
    // A few milliseconds' touching.
    static constexpr std::size_t kReadyStep = std::size_t(4) << 20;

    Workbench bench_;
    Conversion conversion_; // the last, until conversionBytes() takes its bytes
    std::string pending_; // a file's bytes, from bytesRoom() until open() or convert() takes them
    char *ready_ = nullptr; // readyMemory()'s room, until memoryReady()
    std::size_t readySize_ = 0;
    std::size_t readyTouched_ = 0;
};

// A failure of the core reaches the worker as a JavaScript Error it can
// word, not as a WebAssembly.Exception it cannot read: named OutOfMemory
// when the memory ran out (the worker says how much the browser gives),
// else CoreError with the exception's text. A JavaScript exception (a
// callback's, or a copy the browser had no memory for) goes on as it is.
[[noreturn]] void throwToWorker(const char *name, const std::string &message)
{
    val error = val::global("Error").new_(message);
    error.set("name", std::string(name));
    error.throw_();
}

template <typename Call>
decltype(auto) guarded(const Call &call)
{
    try {
        return call();
    } catch (const std::bad_alloc &) {
        throwToWorker("OutOfMemory", "out of memory");
    } catch (const std::exception &e) {
        throwToWorker("CoreError", e.what());
    }
}

// Each binding of PageBindings, through guarded().
template <auto Method>
struct Guarded;

template <typename Result, typename... Args, Result (PageBindings::*Method)(Args...)>
struct Guarded<Method> {
    static Result call(PageBindings &self, Args... args)
    {
        return guarded([&]() -> Result { return (self.*Method)(std::forward<Args>(args)...); });
    }
};

template <typename Result, typename... Args, Result (PageBindings::*Method)(Args...) const>
struct Guarded<Method> {
    static Result call(const PageBindings &self, Args... args)
    {
        return guarded([&]() -> Result { return (self.*Method)(std::forward<Args>(args)...); });
    }
};

// The memory the module may grow to, in bytes.
double memoryLimit()
{
    return double(emscripten_get_heap_max());
}

// The browser compiles the module's code quickly first and well only once
// the code has run a while: the first large table a person opens would be
// read, converted and checked at a fraction of the speed of the second. So
// the worker runs the same steps once on a table of its own while the
// person picks a file.
void warmUp(int rows)
{
    std::string table = "Name\tL*\ta*\tb*\n";
    for (int i = 0; i < rows; ++i)
        table += "PANTONE " + std::to_string(i) + " C\t" + std::to_string(i % 100) + ".25\t-" + std::to_string(i % 128)
                 + ".5\t" + std::to_string(i % 127) + ".75\n";
    Workbench bench;
    // As a chosen file arrives: in pieces, with its lines made meanwhile.
    constexpr std::size_t kPiece = 64 << 10;
    bench.beginOpen("warm-up.txt", table.size(), Workbench::Ahead{});
    std::copy(table.begin(), table.end(), bench.arrivingRoom().begin());
    for (std::size_t in = 0; in < table.size();)
        bench.arrived(in = std::min(table.size(), in + kPiece));
    bench.finishOpen();
    bench.takeConversionAhead(OutputForm::Csv, false);
    for (const OutputForm form : {OutputForm::Csv, OutputForm::SpecialColours}) {
        bench.check(form);
        bench.convert(form, false, std::nullopt);
    }
}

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
        .function("bytesRoom", &Guarded<&PageBindings::bytesRoom>::call)
        .function("bytesView", &Guarded<&PageBindings::bytesView>::call)
        .function("readyMemory", &Guarded<&PageBindings::readyMemory>::call)
        .function("memoryReady", &Guarded<&PageBindings::memoryReady>::call)
        .function("open", &Guarded<&PageBindings::open>::call)
        .function("beginOpen", &Guarded<&PageBindings::beginOpen>::call)
        .function("arrivingView", &Guarded<&PageBindings::arrivingView>::call)
        .function("arrived", &Guarded<&PageBindings::arrived>::call)
        .function("finishOpen", &Guarded<&PageBindings::finishOpen>::call)
        .function("reread", &Guarded<&PageBindings::reread>::call)
        .function("tableStart", &Guarded<&PageBindings::tableStart>::call)
        .function("tablePreview", &Guarded<&PageBindings::tablePreview>::call)
        .function("tableText", &Guarded<&PageBindings::tableText>::call)
        .function("beginCheck", &Guarded<&PageBindings::beginCheck>::call)
        .function("stepCheck", &Guarded<&PageBindings::stepCheck>::call)
        .function("checkResult", &Guarded<&PageBindings::checkResult>::call)
        .function("convert", &Guarded<&PageBindings::convert>::call)
        .function("conversionBytes", &Guarded<&PageBindings::conversionBytes>::call)
        .function("checkReport", &Guarded<&PageBindings::checkReport>::call);
    emscripten::function("texts", &texts);
    emscripten::function("warmUp", &warmUp);
    emscripten::function("memoryLimit", &memoryLimit);
}

} // namespace pigmora::page
