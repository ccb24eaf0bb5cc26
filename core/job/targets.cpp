/*
 * Picks where a save's lines go and hides the choice behind OutputTarget. The two file targets
 * pass each call on to a writer they own, while the standard-output one encodes lines into memory
 * and prints them at commit. Lines arrive through sink or addLine, and commit comes last.
 */
#include "core/job/targets.h"
#include "pigmora/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pigmora {

namespace {

class SpotColourFileTarget final : public OutputTarget {
public:
    SpotColourFileTarget(const std::string &path, bool append, OutputForm form)
        : writer_(path, append, form), append_(append)
    {
    }
    LineBlockSink &sink() override { return writer_.sink(); }
    void addLine(std::string_view line) override { writer_.addLine(line); }
    void sync() override { writer_.sync(); }
    void commit() override { writer_.commit(); }
    // Null means nothing is being appended to, which differs from an empty list. The list belongs
    // to the writer, so the caller must not keep the pointer beyond this target.
    const LineList *existingLines() const override { return append_ ? &writer_.existingLines() : nullptr; }

private:
    SpecialColourFileWriter writer_;
    bool append_;
};

class LineFileTarget final : public OutputTarget {
public:
    LineFileTarget(const std::string &path, ByteOrderMark mark) : writer_(path, TextEncoding::Utf8, mark) {}
    LineBlockSink &sink() override { return writer_.sink(); }
    void addLine(std::string_view line) override { writer_.addLine(line); }
    void commit() override { writer_.commit(); }

private:
    LineFileWriter writer_;
};

class StandardOutputTarget final : public OutputTarget {
public:
    explicit StandardOutputTarget(ByteOrderMark mark)
        : encoder_(TextEncoding::Utf8, [this](std::string_view block) { bytes_.append(block); }, mark)
    {
    }
    LineBlockSink &sink() override { return encoder_; }
    void addLine(std::string_view line) override { encoder_.addLine(line); }
    // The bytes stay in memory afterwards, so a second call would print them again: commit once.
    void commit() override
    {
        // Moves what the encoder still holds into bytes_, or the end of the text would be missing.
        encoder_.flush();
        // Buffered output may fail only when flushed, so a full fwrite count is not enough.
        if (std::fwrite(bytes_.data(), 1, bytes_.size(), stdout) != bytes_.size() || std::fflush(stdout) != 0)
            throw OutputFileError(std::string("standard output: cannot write: ") + std::strerror(errno));
    }

private:
    // Declared before encoder_, whose callback appends here, so it is built first and destroyed
    // last.
    std::string bytes_;
    LineEncoder encoder_;
};

} // namespace

std::unique_ptr<OutputTarget> spotColourTarget(const Output &output, OutputForm form)
{
    // Append and form play no part here, and existingLines stays null.
    if (output.path == "-")
        return std::make_unique<StandardOutputTarget>(ByteOrderMark::Written);
    return std::make_unique<SpotColourFileTarget>(output.path, output.append, form);
}

std::unique_ptr<OutputTarget> lineFileTarget(const std::string &path, ByteOrderMark mark)
{
    if (path == "-")
        return std::make_unique<StandardOutputTarget>(mark);
    return std::make_unique<LineFileTarget>(path, mark);
}

} // namespace pigmora
