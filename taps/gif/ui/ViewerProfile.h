// The viewer's two settings in the user profile: application "Yaxlink TAPs", key
// "GIF-View Vantrel", four bytes: the palette mode, then the refresh mode, each a
// 16-bit menu id (little-endian). Read at start, written at exit.
#pragma once

#include <QString>

namespace yax::gif::ui {

inline const QString kProfileApp = QStringLiteral("Yaxlink TAPs");
inline const QString kProfileKey = QStringLiteral("GIF-View Vantrel");

struct ViewerModes {
    int Palette;
    int Refresh;
};

// The stored modes; a missing or malformed entry keeps the given defaults.
ViewerModes ReadViewerModes(ViewerModes defaults);
// false when the profile could not be written.
bool WriteViewerModes(ViewerModes modes);

} // namespace yax::gif::ui
