#pragma once
// The fixed user-facing texts and the two built-in settings.
#include <QString>
#include <QStringView>

namespace pigmora {

// CR (U+000D) separates the lines of a message; message boxes show one per line.
inline constexpr QChar kMessageLineBreak = u'\r';

QString supportEmail();
QString userGuideUrl();
QString versionString();

QString inputFileErrorMessage();   // "Pantone (input) file error." ...
QString outputFileErrorMessage();  // "Wasatch Special Color (output) file error." ...
inline constexpr QStringView kPantoneFileNotSelected = u"PANTONE file not selected";
// "\"notes.txt\" is neither a PANTONE text table (...) nor a CxF3 document."
QString notATableMessage(const QString &fileName);

// Header line of a PANTONE text table: Name, L*, a*, b* separated by TAB.
inline constexpr QStringView kHeaderLine = u"Name\tL*\ta*\tb*";
// The line that opens a CxF3 document's root element, exactly.
inline constexpr QStringView kCxf3RootLine =
    u"<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"";
inline constexpr QStringView kCxf3CoreNamespace = u"http://colorexchangeformat.com/CxF3-core";

inline constexpr QStringView kCsvFileName = u"PANTONE_Color_Database.csv";
inline constexpr QStringView kSpecialColorsFileName = u"specialColors";

} // namespace pigmora
