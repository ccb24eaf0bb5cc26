#pragma once
// The classification of a loaded file.
#include "pigmora/linelist.h"
#include "pigmora/table.h"

#include <string_view>

namespace pigmora {

// A table whose header line stands anywhere is a text table (the header test
// comes first); otherwise the exact CxF3 root line on any line but the first
// makes a CxF3 document; otherwise a document whose document element is CxF
// in the CxF3-core namespace is one too; otherwise BEGIN_DATA_FORMAT within
// the first 200 lines and BEGIN_DATA after it make a CGATS file; otherwise
// it is none of them. A swatch exchange file is told by its bytes, before
// any line is loaded (readColourFile, core/read/colourfile.h): its NULs
// would end the text.
FileKind detectFileKind(const LineList &lines);

} // namespace pigmora
