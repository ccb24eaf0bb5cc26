#pragma once
// Stand-in for the CxF3 reader until it lands: the contract only.
#include "core/errors.h"
#include "core/progress.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace pigmora {

class CxfReadError : public Error {
public:
    using Error::Error;
};

using CxfRowSink = std::function<void(std::string_view row, std::int64_t line)>;

void readCxF(std::string_view documentText, const CxfRowSink &rows,
             const ProgressCallback &progress = {}, const ProgressCallback &parsing = {});
bool isCxf3Document(std::string_view documentText);

} // namespace pigmora
