#pragma once
// Where a save's lines go: a file saved atomically (a spot-colour file with
// Append's rules, or a line file of another kind), or standard output, which
// gets nothing before commit so that a failed save leaves it as untouched as
// a file.
#include "core/wasatch/spotcolourfile.h"
#include "pigmora/job.h"

#include <memory>

namespace pigmora {

class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    virtual LineBlockSink &sink() = 0;
    virtual void addLine(std::string_view line) = 0;
    virtual void sync() {}     // throws OutputFileError
    virtual void commit() = 0; // throws OutputFileError
    // The lines of the file that Append keeps; none otherwise.
    virtual const LineList *existingLines() const { return nullptr; }
};

// The spot-colour file of output (its lock taken, Append's file read and
// judged), or standard output for "-". Throws what SpecialColourFileWriter throws.
std::unique_ptr<OutputTarget> spotColourTarget(const Output &output, OutputForm form);
// A line file that is no spot-colour file (the check report without a mark,
// the colour table with one), or standard output for "-".
std::unique_ptr<OutputTarget> lineFileTarget(const std::string &path, ByteOrderMark mark);

} // namespace pigmora
