// A replay of received bytes through the terminal engine, without a line or a window:
// the bytes go through the receive path (or straight to TermWrite) of a terminal on a
// memory client, and the report shows the final screen, the cursor, the attributes,
// the replies the emulator sent and what the capture buffer kept. The replay tool, the
// tests and the benchmarks use it.
#pragma once

#include "capture/CaptureBuffer.h"
#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"

#include <cstddef>
#include <string>

namespace yax {

// Where the captured text goes: nowhere, a capture buffer of the session's own, or the
// program's capture (CaptureAppend: its capture buffer and the logfile, when open).
enum class ReplayCapture { None, Buffer, Program };

struct ReplaySettings {
    int Rows = 24;
    int Columns = 80;
    // Straight through TermWrite in pieces of Chunk bytes, instead of the receive path.
    bool Direct = false;
    std::size_t Chunk = 4096;
    ReplayCapture Capture = ReplayCapture::None;
    std::size_t CaptureSize = 128 * 1024;  // of the session's own buffer
};

struct ReportSettings {
    bool Attributes = false;  // the attribute of every cell
    bool Capture = false;     // the capture buffer's contents
    bool Raw = false;         // screen bytes unchanged instead of UTF-8
    int CodePage = 437;
};

class ReplaySession {
public:
    explicit ReplaySession(const ReplaySettings& settings);

    // The terminal starts as the program's does, in the emulation and colours of the
    // options (TermReset and the screen colours), with the cursor at the top left.
    // Feeds the next received bytes; the data need not outlive the call.
    void Feed(const char* data, std::size_t n);

    const Terminal& Term() const { return m_term; }
    const MemoryClient& Client() const { return m_client; }
    // What the session's capture buffer holds (empty unless it keeps one).
    std::string CaptureContents() const;

    std::string Report(const ReportSettings& report) const;

private:
    class CaptureClient : public MemoryClient {
    public:
        CaptureClient(ReplayCapture mode, CaptureBuffer& buffer) : Mode(mode), m_buffer(buffer) { KeepCapture = false; }
        void Capture(const char* bytes, int n) override;
        ReplayCapture Mode;

    private:
        CaptureBuffer& m_buffer;
    };

    ReplaySettings m_settings;
    CaptureBuffer m_capture;
    CaptureClient m_client;
    Terminal m_term;
    ReceiveDispatch m_receive;
};

// Text with the bytes that do not print written as C escapes ("\e" for ESC).
std::string EscapedText(const std::string& bytes);

} // namespace yax
