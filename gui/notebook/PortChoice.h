// The port chosen on the Serial page of the settings notebook. The page notes the
// choice as the user makes it; a confirmed notebook then switches the line to it, so
// Cancel leaves the line alone.
#pragma once

#include <string>

class QComboBox;

namespace yax::gui {

// The port list for the page: the machine's serial devices (the one in use selected, or
// added when it is not among them), editable for any other path.
void FillPortList(QComboBox* box);

// The device a list line names: its first word ("/dev/ttyUSB0  FTDI ..." names
// /dev/ttyUSB0); a typed path as it stands.
std::string PortOfLine(const std::string& line);

void ForgetPortChoice();
void NotePortChoice(const std::string& line);
// After OK: switches the line when another device was chosen (errors are reported by
// the switch, which keeps the line in use).
void ApplyPortChoice();

} // namespace yax::gui
