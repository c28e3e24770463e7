// Reading and writing the viewer's profile entry (the program's INI profile).
#include "taps/gif/ui/ViewerProfile.h"

#include "taps/gif/GifDecoder.h"

#include <QByteArray>
#include <QSettings>

namespace yax::gif::ui {

namespace {

int Word(const QByteArray& b, int at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

} // namespace

ViewerModes ReadViewerModes(ViewerModes defaults)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("yax"), kProfileApp);
    const QByteArray bytes = settings.value(kProfileKey).toByteArray();
    if (bytes.size() != 4)
        return defaults;
    ViewerModes modes = defaults;
    const int palette = Word(bytes, 0);
    const int refresh = Word(bytes, 2);
    if (palette == kTruePalette || palette == kPmPalette || palette == kMonoPalette)
        modes.Palette = palette;
    if (refresh == kRefreshFast || refresh == kRefreshNormal || refresh == kRefreshSlow)
        modes.Refresh = refresh;
    return modes;
}

bool WriteViewerModes(ViewerModes modes)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("yax"), kProfileApp);
    QByteArray bytes(4, 0);
    bytes[0] = static_cast<char>(modes.Palette & 0xFF);
    bytes[1] = static_cast<char>(modes.Palette >> 8);
    bytes[2] = static_cast<char>(modes.Refresh & 0xFF);
    bytes[3] = static_cast<char>(modes.Refresh >> 8);
    settings.setValue(kProfileKey, bytes);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace yax::gif::ui
