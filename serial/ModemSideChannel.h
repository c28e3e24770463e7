// Modem lines for a pseudo-terminal served by a modem emulator. A pseudo-terminal has
// no DCD or DTR, so an emulator that presents a modem on one (yax-modem) publishes a
// Unix socket beside it: the emulator reports "DCD 1" / "DCD 0" lines, the program
// answers with "DTR 1" / "DTR 0". The socket lives in a directory only its user can
// enter ($XDG_RUNTIME_DIR/yax-modem, else /tmp/yax-modem-UID) and is named after the
// pseudo-terminal ("pts-7" for /dev/pts/7). Real serial devices never have one and keep
// their own modem-control lines.
#pragma once

#include <string>

namespace yax {

// The directory of the side-channel sockets; empty when no safe one can be named.
std::string SideChannelDirectory();
// The socket of a pseudo-terminal path ("/dev/pts/7"); empty for any other device.
std::string SideChannelPath(const std::string& ttyPath);

// After opening fd: when the line is a pseudo-terminal with a side channel, its modem
// lines come from there (unless a test installed lines of its own). Returns whether a
// side channel was attached.
bool AttachModemSideChannel(int fd);
// Before closing: drops DTR on the side channel, as closing a real port does.
void DetachModemSideChannel();

} // namespace yax
