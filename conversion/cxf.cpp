#include "conversion/cxf.h"

namespace pigmora {

LineList readCxF(QStringView, const ProgressCallback &)
{
    throw CxfReadError(QStringLiteral("CxF3 documents are not supported yet"));
}

LineList readCxFFile(const QString &path, const ProgressCallback &progress)
{
    LineList file = LineList::fromFile(path);
    return readCxF(file.loadedText(), progress);
}

} // namespace pigmora
