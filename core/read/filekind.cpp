#include "core/read/filekind.h"
#include "core/read/cxf.h"
#include "core/read/cgats.h"
#include "core/model/messages.h"

#include <algorithm>

namespace pigmora {

namespace {

// The CGATS test wants every line as a view; a file that never names the
// data format within its first lines is spared the list.
bool mayBeCgats(const LineList &lines)
{
    const std::int64_t searched = std::min<std::int64_t>(lines.count(), 200);
    for (std::int64_t i = 0; i < searched; ++i)
        if (lines[i].find("BEGIN_DATA_FORMAT") != std::string_view::npos)
            return true;
    return false;
}

} // namespace

FileKind detectFileKind(const LineList &lines)
{
    if (lines.indexOf(kHeaderLine) >= 0)
        return FileKind::TextTable;
    if (lines.indexOf(kCxf3RootLine) > 0)
        return FileKind::Cxf3;
    // Producers spread the root tag over lines, add attributes to it or use
    // the default namespace; the exact line catches none of those.
    if (isCxf3Document(lines.loadedText()))
        return FileKind::Cxf3;
    if (mayBeCgats(lines) && isCgatsFile(lines.views()))
        return FileKind::Cgats;
    return FileKind::None;
}

} // namespace pigmora
