#pragma once
// The window's fixed look: sizes, positions, colours and texts.
#include <QColor>
#include <QRect>
#include <QSize>
#include <string_view>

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
// The row between the buttons and the views (y 38 to 56) is free on both
// pages: the newer controls live there, so none of the others moves. Below
// Convert, left of the saved-file label; as wide as its text.
inline constexpr QRect kPantoneNamesBox(16, 38, 0, 18);
// Below Open and the file-name label: the caption, then the choice.
inline constexpr QPoint kConditionLabel(16, 39);
inline constexpr QRect kConditionChoice(0, 38, 64, 18);
inline constexpr int kConditionGap = 8;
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
inline constexpr auto kPantoneNamesText = u"Only PANTONE names";
inline constexpr auto kPantoneNamesHint =
    u"Untick to convert every named row, not only those whose names begin with \"PANTONE\"";
// What a finding about passed-over rows adds, as the converter names its option.
inline constexpr std::string_view kPantoneNamesRuleHint = "untick \"Only PANTONE names\" to convert every name";
// A short row met with the box unticked: the row fails only for that.
inline constexpr auto kPantoneNamesUntickedNote =
    u"\"Only PANTONE names\" is unticked, and stays so from one run to the next: every named row is "
    u"converted, this one too. Tick it to convert only the rows whose names begin with \"PANTONE\".";
inline constexpr auto kSaveDialogTitle = u"Save Wasatch File";
inline constexpr auto kAppendDialogTitle = u"Append to";
inline constexpr auto kOpenDialogTitle = u"Open Pantone File";
// What the saved-file label says when the last save did not happen, or
// the view no longer holds what the last action left in it.
inline constexpr auto kSaveCancelledText = u"Not saved: the save was cancelled";
inline constexpr auto kChangedByHandText = u"Changed by hand, not saved";
inline constexpr auto kConditionText = u"Measurement condition";
inline constexpr auto kConditionHint =
    u"The file holds its colours measured under more than one condition: the one to convert";
inline constexpr auto kEmptyOutputViewMessage =
    u"The Build Wasatch File view holds no lines: nothing to write.\r"
    u"Press Convert to Wasatch File to make them.";
// Every kind first, so no file is hidden behind a filter (CGATS files are
// often named .txt), then one filter per kind.
inline constexpr auto kOpenDialogFilter =
    u"Colour files|*.cxf *.txt *.cgats *.it8 *.ti3 *.ase|CxF3 documents|*.cxf|PANTONE text tables|*.txt"
    u"|CGATS measurement files|*.cgats *.it8 *.ti3 *.txt|Adobe swatch exchange files|*.ase|All files|*";

} // namespace pigmora::ui::design
