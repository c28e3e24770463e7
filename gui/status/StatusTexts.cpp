// The status line's button texts.
#include "gui/status/StatusTexts.h"

#include <cstdio>

namespace yax::gui {

std::string LineSettingsText(const Options& opt)
{
    static constexpr char kParity[] = "NOEMS";
    const char parity = opt.Parity >= 0 && opt.Parity <= 4 ? kParity[opt.Parity] : '#';
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5ld-%d%c%d", static_cast<long>(opt.Baud), static_cast<int>(opt.DataBits),
                  parity, static_cast<int>(opt.StopBits));
    return buf;
}

std::string ProtocolText(int protocol)
{
    switch (protocol) {
    case 1: return "Xmodem";
    case 2: return "Ymodem";
    case 3: return "Zmodem";
    default: return "#ERROR";
    }
}

std::string EmulationText(int emulation)
{
    switch (emulation) {
    case 1: return "ANSI";
    case 2: return "VT102";
    case 3: return "TTY";
    default: return "#ERR#";
    }
}

} // namespace yax::gui
