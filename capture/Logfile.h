// The logfile: while logging is on, every byte that reaches the capture is also written
// to a file in the log directory (the LogPath option), unfiltered, with a BS moving the
// file position back one byte. Its name comes from a template with date and time codes
// (LogName.h). The logfile is used from the main thread only.
#pragma once

#include <string>

namespace yax {

// The current template and the name it expanded to ("<ERROR>" after a failed open
// following a change of name).
const std::string& LogTemplate();
const std::string& LogFileName();
bool LogIsOpen();

// Makes tmpl the template and reopens the log when logging is on. Returns whether the
// log is open. When the log should open and cannot, the name becomes "<ERROR>", the
// template is emptied and logging is switched off.
bool LogSetName(const std::string& tmpl);

// Closes an open log; with open, expands the template and opens the file in LogPath,
// appended to with LogAppend, else replaced. Returns whether a log is open. A name
// that did not fit (see ExpandLogTemplate) or is empty is not opened.
bool LogOpenClose(bool open);

// Why the last open of the log failed: its path and the system's reason.
std::string LogOpenFailure();

// Writes n bytes to the open log; a BS moves back one byte instead of being written.
void LogWrite(const char* data, int n);

// Expands the template with the current date and time into LogFileName.
void LogExpandName();

// The path the log with this name has: LogPath and the name joined by "/".
std::string LogFilePath(const std::string& name);

// Closes the log at program end, leaving the LogState option as it is.
void LogCloseAtExit();

// While one exists, log writes are gathered and written together when the last one
// ends (or a BS, a close or a full buffer comes first), in the same order and with the
// same result in the file.
class LogBatch {
public:
    LogBatch();
    ~LogBatch();
    LogBatch(const LogBatch&) = delete;
    LogBatch& operator=(const LogBatch&) = delete;
};

} // namespace yax
