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

// What refuses to write a file the person did not mean to write. Each says
// what was found and what to do instead.
// A table of which no row becomes a line; passedOver counts its colours
// (rows holding more than blanks). 'no colour name begins with "PANTONE":
// nothing to write (144 colours passed over; ...)'.
QString nothingToWriteMessage(qsizetype passedOver);
// Writing OUTPUT would replace the INPUT it is made from.
QString sameFileMessage(const QString &output, const QString &input);
// Append onto a file that is no spot-colour file; looksLike is
// kLooksLikeColourTable or kLooksLikeCxf3Document.
QString notASpotColourFileMessage(const QString &path, QStringView looksLike);
inline constexpr QStringView kLooksLikeColourTable = u"a PANTONE colour table";
inline constexpr QStringView kLooksLikeCxf3Document = u"a CxF3 document";

// Called in a catch block: why the input named inputName could not be read,
// as the converter says it ("table.cxf: line 12: object ...").
QString inputProblemText(const QString &inputName);
// Called in a catch block: why saving the lines of form failed, naming the
// form ("Saving the CSV form failed: /folder/out.csv: Permission denied").
enum class OutputForm;
QString outputProblemText(OutputForm form, bool append);

// A value written with a point where the table had a decimal comma:
// 'L* "92,8" written as 92.8'.
QString decimalCommaWrittenMessage(QStringView valueName, QStringView value, QStringView written);

// Header line of a PANTONE text table: Name, L*, a*, b* separated by TAB.
inline constexpr QStringView kHeaderLine = u"Name\tL*\ta*\tb*";
// The line that opens a CxF3 document's root element, exactly.
inline constexpr QStringView kCxf3RootLine =
    u"<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"";
inline constexpr QStringView kCxf3CoreNamespace = u"http://colorexchangeformat.com/CxF3-core";

inline constexpr QStringView kCsvFileName = u"PANTONE_Color_Database.csv";
inline constexpr QStringView kSpecialColorsFileName = u"specialColors";

} // namespace pigmora
