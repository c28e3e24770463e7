// The texts of the status line's buttons: the line settings, the transfer protocol and
// the emulation, as the options record holds them.
#pragma once

#include "options/Options.h"

#include <string>

namespace yax::gui {

// "%5ld-%d%c%d": bit rate, data bits, parity letter (N, O, E, M, S; "#" for a value
// outside them) and stop bits, e.g. " 2400-8N1".
std::string LineSettingsText(const Options& opt);
// "Xmodem", "Ymodem", "Zmodem"; "#ERROR" for any other value.
std::string ProtocolText(int protocol);
// "ANSI", "VT102", "TTY"; "#ERR#" for any other value.
std::string EmulationText(int emulation);

} // namespace yax::gui
