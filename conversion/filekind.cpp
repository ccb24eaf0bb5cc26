#include "conversion/filekind.h"
#include "conversion/cxf.h"
#include "conversion/texts.h"

namespace pigmora {

QString validatePantoneFile(const LineList &lines)
{
    if (lines.indexOf(kHeaderLine) >= 0)
        return textFile_Type.toString();
    if (lines.indexOf(kCxf3RootLine) > 0)
        return cxf3_Type.toString();
    // Producers spread the root tag over lines, add attributes to it or use
    // the default namespace; the exact line catches none of those.
    if (isCxf3Document(lines.loadedText()))
        return cxf3_Type.toString();
    return Error_Type.toString();
}

} // namespace pigmora
