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

// The file and the reason of the last failed load or save; empty after a success.
extern std::string OptionsError;

// What OptionsLoad and OptionsSave return when their file dialog was cancelled: nothing
// was loaded or saved, and the record, its modified mark and the current file are as
// they were.
constexpr int kOptionsCancelled = -1;

// name null: ask with a file dialog. 0 = loaded, 1 = failed (the record and the current
// file unchanged), kOptionsCancelled.
int OptionsLoad(const char* name);
// name null: ask with a file dialog. 0 = saved, 1 = failed (OptionsError says why; the
// file on disk is unchanged), kOptionsCancelled.
int OptionsSave(const char* name);
// Saves the record to a file through a temporary file and a rename; a record holding a
// password gives a file readable by its owner only. Returns the error text, empty on
// success. The signature is written into the record first.
std::string OptionsWriteFile(const std::string& name, Options& o);

// The pure steps, also used by the options tool:
// Checks an image read from a file: its size, magic and version. 0 when usable.
int OptionsCheckImage(const unsigned char* data, std::size_t size);
// Upgrades a record copied from a file of the given version (4 characters). Also used on
// its own by the options tool before it changes fields of an older file.
void OptionsUpgrade(Options& o, const char version[4]);

} // namespace yax
