// What the program writes for the dialling scripts: the numbered login text of an
// entry, the parameter text of XDIAL and an entry's own script, and the lines of the
// dial queue file DIALQUE (CR LF line ends) that QUEDIAL works through.
#pragma once

#include "phone/book/PhoneEntry.h"

#include <string>
#include <vector>

namespace yax {

// "W=login:|S=guest^M| W=Menu:|S=1^M" -> "W1=login:|S1=guest^M|W2=Menu:|S2=1^M": each
// W field gets the next digit, each S field the digit of the W field before it ("0"
// before any); blanks and tabs at the start of a field are dropped.
std::string NumberLogin(const std::string& src);

// "|BOX=name|LOG=logfile|numbered login" for XDIAL and an entry's own script.
std::string EntryScriptParams(const PhoneEntry& e);

// One line of the dial queue, with its CR LF.
std::string DialQueueLine(const PhoneEntry& e);

// Writes the lines of the entries (entries whose action is a script of their own are
// left out) to the file, replacing it. 0 on success; else the errno of the failure.
int WriteDialQueue(const std::string& path, const std::vector<const PhoneEntry*>& entries);

} // namespace yax
