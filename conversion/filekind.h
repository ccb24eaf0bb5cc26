#pragma once
// The three file-kind tags and the classification of a loaded file.
#include "conversion/linelist.h"

#include <QString>
#include <QStringView>

namespace pigmora {

inline constexpr QStringView textFile_Type = u"textFile_Type"; // a PANTONE text table
inline constexpr QStringView cxf3_Type = u"cxf3_Type";         // a CxF3 document
inline constexpr QStringView Error_Type = u"Error";            // neither

// A table whose header line stands anywhere is a text table (the header test
// comes first); otherwise the exact CxF3 root line on any line but the first
// makes a CxF3 document; otherwise a document whose document element is CxF
// in the CxF3-core namespace is one too; otherwise the kind is "Error".
QString validatePantoneFile(const LineList &lines);

} // namespace pigmora
