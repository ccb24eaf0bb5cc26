#pragma once
// The window's fixed look: sizes, positions, colours and texts.
#include <QColor>
#include <QRect>
#include <QSize>

namespace pigmora::ui::design {

inline constexpr QSize kClientSize(609, 616);
inline constexpr int kToolBarHeight = 48;
inline constexpr int kTabHeight = 49;
inline constexpr int kMemoTop = 56;
inline constexpr QRect kHelpButton(480, 14, 80, 22);
inline constexpr QRect kOpenButton(16, 16, 121, 22);
inline constexpr QPoint kPantoneFileNameLabel(176, 19);
inline constexpr QRect kConvertButton(16, 16, 153, 22);
inline constexpr QRect kCsvBox(189, 16, 159, 19);
inline constexpr QRect kAppendBox(362, 16, 72, 19);
// Right of the option boxes, as high as they are, so the saved-file label
// below (at y 35) keeps its row however long its text; as wide as its text.
inline constexpr QRect kSaveButton(446, 16, 0, 19);
// The least room between a control and the window's right edge.
inline constexpr int kEdgeMargin = 8;
inline constexpr QPoint kWasatchColorFileLabel(188, 35);
inline constexpr QRect kProgressBar(176, 112, 400, 25);
inline constexpr int kTabIconSize = 64;

inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kIndigo = 0xFF4B0082;
inline constexpr QRgb kMidnightBlue = 0xFF191970;
inline constexpr QRgb kDimGrey = 0xFF696969;
inline constexpr QRgb kForestGreen = 0xFF228B22;
inline constexpr QRgb kAquamarine = 0xFF7FFFD4;

inline constexpr auto kTitle = u"Pigmora";
inline constexpr auto kToolBarHint = u"Converts a PANTONE Color Table to a CSV file for use by Wasatch";
inline constexpr auto kCsvBoxHint = u"Uncheck for Wasatch Version 7.1 and below";
inline constexpr auto kAppendText = u"Append";
inline constexpr auto kAppendHoverText = u"Check to add data to an existing file";
inline constexpr auto kSaveButtonText = u"Save Wasatch File\u2026";
inline constexpr auto kEmptyOutputViewMessage =
    u"The Build Wasatch File view holds no lines: nothing to write.\r"
    u"Press Convert to Wasatch File to make them.";
// Both kinds of table first, so a .txt table is not hidden behind a filter.
inline constexpr auto kOpenDialogFilter = u"Colour tables|*.cxf *.txt|cxf|*.cxf|txt|*.txt|All files|*";

} // namespace pigmora::ui::design
