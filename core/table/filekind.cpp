#include "core/table/filekind.h"
#include "core/cxf/cxf.h"
#include "core/texts.h"

namespace pigmora {

std::string_view validatePantoneFile(const LineList &lines)
{
    if (lines.indexOf(kHeaderLine) >= 0)
        return textFile_Type;
    if (lines.indexOf(kCxf3RootLine) > 0)
        return cxf3_Type;
    // Producers spread the root tag over lines, add attributes to it or use
    // the default namespace; the exact line catches none of those.
    if (isCxf3Document(lines.loadedText()))
        return cxf3_Type;
    return Error_Type;
}

} // namespace pigmora
