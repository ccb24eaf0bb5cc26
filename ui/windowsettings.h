#pragma once
// What the window remembers between runs: where each file dialog was last
// used, the window's own size and place, and whether only PANTONE names are
// converted.
#include <QSettings>
#include <QString>

namespace pigmora::ui {

// The person's own settings file for the window.
inline QSettings openWindowSettings()
{
    return QSettings(QStringLiteral("pigmora"), QStringLiteral("Pigmora"));
}

inline constexpr auto kOpenFolderKey = "dialogs/openFolder";
inline constexpr auto kSaveFolderKey = "dialogs/saveFolder";
// The client area's place and size when it was last closed, and whether it was maximized.
inline constexpr auto kGeometryKey = "window/normalGeometry";
inline constexpr auto kMaximizedKey = "window/maximized";
inline constexpr auto kPantoneNamesKey = "build/onlyPantoneNames";

// Keeps every window's settings under folder from now on, away from the
// person's own: for tests, benchmarks and screenshots.
void keepSettingsIn(const QString &folder);

} // namespace pigmora::ui
