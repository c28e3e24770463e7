// The printer of print-controller mode as a byte stream: the print spooler's lp
// command, started on the printer the Printer option names (the same rule as the
// capture's Print command), reading what is written until the stream is closed.
#pragma once

#include <string>
#include <sys/types.h>

namespace yax {

class PrinterStream {
public:
    PrinterStream() = default;
    PrinterStream(const PrinterStream&) = delete;
    PrinterStream& operator=(const PrinterStream&) = delete;
    ~PrinterStream() { Close(); }

    // Starts the spooler for the printer named by printerOption; false when it cannot
    // be started (for example when there is no lp command).
    bool Open(const std::string& printerOption);
    bool IsOpen() const { return m_fd >= 0; }
    // Bytes the spooler no longer takes (it ended early) are dropped.
    void Write(const char* bytes, int n);
    // Ends the job and waits for the spooler to take it.
    void Close();

private:
    int m_fd = -1;
    pid_t m_pid = -1;
};

} // namespace yax
