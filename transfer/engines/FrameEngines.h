// The built-in ZMODEM, XMODEM and YMODEM engines as entries of the transfer frame's
// engine table, running over the frame's line layer, messages, progress, tap-aware
// files and received-file placement.
#pragma once

namespace yax {

void RegisterModemEngines();

} // namespace yax
