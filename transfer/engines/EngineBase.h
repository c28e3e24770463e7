// What every built-in engine shares: the host, the per-transfer settings taken from the
// flag word, the retry counter that error lines are prefixed with, and the formatting
// of status, error and debug lines.
#pragma once

#include "transfer/engines/EngineHost.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace yax {

// Control characters of the XMODEM family and ZMODEM's cancel byte.
constexpr uint8_t kSoh = 0x01;
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEot = 0x04;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;

// The settings of one transfer: the defaults every transfer starts from, changed by
// the invocation name and the letters of the flag word.
struct EngineSettings {
    bool Zmodem = false;        // "sz"/"rz"/"sb"/"rb": the batch family
    bool YmodemOnly = false;    // "sb"/"rb": no ZMODEM handshake
    bool Block1k = false;       // "k"
    int Verbosity = 0;          // "v" gives 99
    bool ChopPads = false;      // "C"
    bool XmodemCrc = false;     // "c"
    bool AlwaysDiscard = false; // "0"
    bool Streaming = false;     // "g": a receiver asks for the streaming form
    long Baud = 115200;
    bool Send = true;
    // How long a ZMODEM side waits for a header, in tenths of a second; 0 = the
    // protocol's own (10 s receiving, 15 s sending). Tests shorten it.
    int HeaderTimeout = 0;

    // "sx", "sb", "sz", "rx", "rb", "rz" and a flag word such as "-bkv".
    static EngineSettings FromArguments(const std::string& invocation, const std::string& flags, long baud);
};

class EngineBase {
public:
    EngineBase(EngineHost& host, const EngineSettings& settings) : m_host(host), m_settings(settings) {}

    EngineHost& Host() { return m_host; }
    const EngineSettings& Settings() const { return m_settings; }
    int RetryCount() const { return m_errors; }
    void SetRetryCount(int n) { m_errors = n; }

    // A string-table status text (it carries its own prefix), formatted.
    void Status(int id, ...);
    // A literal status text without prefix, formatted.
    void StatusText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "Retry %d: " first when the retry counter is not 0, then the error line.
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ReportErrorId(int id, ...);
    // Ten CANs and ten backspaces, not flushed.
    void SendCancel();
    // Debug lines exist only in verbose mode.
    void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    void ReportErrorV(const char* format, va_list ap);

    EngineHost& m_host;
    EngineSettings m_settings;
    int m_errors = 0;
};

} // namespace yax
