// Options files: the options record written to disk byte for byte. The reader takes
// every format version from 0.96 on and upgrades older files field by field.
#pragma once

#include "options/Options.h"

#include <string>

namespace yax {

// The options file last loaded or saved; empty when none.
extern std::string CurrentOptionsFile;

// The standard options file of the program's home.
std::string StandardOptionsFile();

// name null: ask with a file dialog. 0 = loaded (or no file chosen), non-zero = failed.
int OptionsLoad(const char* name);
// name null: ask with a file dialog. 0 = saved (or no file chosen), non-zero = failed.
int OptionsSave(const char* name);

// The pure steps, also used by the options tool:
// Checks an image read from a file: its size, magic and version. 0 when usable.
int OptionsCheckImage(const unsigned char* data, std::size_t size);
// Upgrades a record copied from a file of the given version (4 characters).
void OptionsUpgrade(Options& o, const char version[4]);

} // namespace yax
