/*
 * Recognises no document as CxF3 and ends the row-sink form of readCxF with CxfReadError.
 */
#include "core/cxf/cxf.h"

namespace pigmora {

void readCxF(std::string_view, const CxfRowSink &, const ProgressCallback &, const ProgressCallback &)
{
    throw CxfReadError("CxF3 documents cannot be read yet");
}

bool isCxf3Document(std::string_view)
{
    return false;
}

} // namespace pigmora
