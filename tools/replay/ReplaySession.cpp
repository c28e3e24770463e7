// Running a replay and writing its report.
#include "tools/replay/ReplaySession.h"

#include "capture/Capture.h"
#include "options/Options.h"
#include "terminal/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace yax {

// Routes captured bytes by Mode: Buffer appends to the session's own buffer, Program hands them to
// CaptureAppend, and None drops them. The n > 0 test keeps a zero or negative count from reaching
// the size_t cast.
void ReplaySession::CaptureClient::Capture(const char* bytes, int n)
{
    if (Mode == ReplayCapture::Buffer && n > 0)
        m_buffer.Append(bytes, static_cast<std::size_t>(n));
    else if (Mode == ReplayCapture::Program)
        CaptureAppend(bytes, n);
}

// The members are declared in this order (capture, client, terminal, receive), so each reference
// passed here points at an already-built member. The client starts in mode None, so nothing from
// the start-up below enters any capture.
ReplaySession::ReplaySession(const ReplaySettings& settings)
    : m_settings(settings),
      m_client(ReplayCapture::None, m_capture),
      m_term(settings.Rows, settings.Columns, m_client),
      m_receive(m_term, m_client)
{
    // Only Buffer mode gets storage. In the other modes the buffer stays unallocated and
    // CaptureContents returns an empty string.
    if (settings.Capture == ReplayCapture::Buffer)
        m_capture.Resize(settings.CaptureSize);
    // The start-up of the program's terminal, kept out of the capture.
    m_term.Reset();
    // The masks keep the option values in range: for example, a ColorBackground of 0x1C gives 4
    // and a ColorForeground of 0x1F gives 15.
    m_term.SetScreenColors(Opt.ColorBackground & 7, Opt.ColorForeground & 15);
    m_term.Screen().SetCursor(0, 0);
    // Capture is switched on only now, after the reset, colours and cursor placement.
    m_client.Mode = settings.Capture;
}

void ReplaySession::Feed(const char* data, std::size_t n)
{
    if (m_settings.Direct) {
        // A Chunk of 0 is taken as 1, since `at` would otherwise never advance. For example, 10000
        // bytes with Chunk 4096 go out as writes of 4096, 4096 and 1808.
        const std::size_t chunk = std::max<std::size_t>(m_settings.Chunk, 1);
        for (std::size_t at = 0; at < n; at += chunk)
            m_term.Write(data + at, static_cast<int>(std::min(chunk, n - at)));
        return;
    }
    // The receive path is run until ProcessReceived returns -1, flushing after each pass. The
    // input is then cleared so the client keeps no pointer into data after the call returns.
    m_client.SetInput(data, n);
    while (m_receive.ProcessReceived() != -1)
        m_receive.FlushReceived();
    m_client.SetInput(nullptr, 0);
}

std::string ReplaySession::CaptureContents() const
{
    return m_capture.Allocated() ? std::string(m_capture.Data(), m_capture.Used()) : std::string();
}

std::string EscapedText(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        switch (c) {
        case 0x1B: text += "\\e"; break;
        case '\r': text += "\\r"; break;
        case '\n': text += "\\n"; break;
        case '\t': text += "\\t"; break;
        case '\\': text += "\\\\"; break;
        case '"': text += "\\\""; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                text += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                text += hex;
            }
        }
    }
    return text;
}

namespace {
void AppendShown(std::string& out, uint8_t c, const ReportSettings& report)
{
    // Raw keeps the cell byte as it is; otherwise the byte is mapped through the chosen code page
    // and appended as UTF-8.
    if (report.Raw)
        out += static_cast<char>(c);
    else
        AppendUtf8(out, CodePageToUnicode(report.CodePage, c));
}

// A row's attributes as runs: "07x12 1Fx68".
std::string AttributeRuns(const Cell* cells, int n)
{
    std::string runs;
    for (int c = 0; c < n;) {
        int start = c;
        // The inner loop always advances at least once, because cells[start] matches itself, so
        // the outer loop ends.
        while (c < n && cells[c].Attr == cells[start].Attr)
            ++c;
        char run[16];
        // Only the first run is written without a leading space.
        std::snprintf(run, sizeof run, "%s%02Xx%d", runs.empty() ? "" : " ", cells[start].Attr, c - start);
        runs += run;
    }
    return runs;
}
} // namespace

std::string ReplaySession::Report(const ReportSettings& report) const
{
    const CellScreen& screen = m_term.Screen();
    std::string out;
    char line[160];
    // The cursor is printed counting from 1, and ", wrap owed" is added only when the emulator
    // still has a wrap pending.
    std::snprintf(line, sizeof line, "screen %dx%d, cursor at row %d, column %d (from 1)%s\n", screen.Rows(),
                  screen.Columns(), screen.CursorRow() + 1, screen.CursorCol() + 1,
                  m_term.Emu().WrapOwed() ? ", wrap owed" : "");
    out += line;
    for (int r = 0; r < screen.Rows(); ++r) {
        std::snprintf(line, sizeof line, "%3d |", r + 1);
        out += line;
        const Cell* cells = screen.Row(r);
        for (int c = 0; c < screen.Columns(); ++c)
            AppendShown(out, cells[c].Ch, report);
        out += "|\n";
    }
    if (report.Attributes) {
        out += "attributes (hex attribute x cells):\n";
        for (int r = 0; r < screen.Rows(); ++r) {
            std::snprintf(line, sizeof line, "%3d ", r + 1);
            out += line + AttributeRuns(screen.Row(r), screen.Columns()) + "\n";
        }
    }
    out += "replies: \"" + EscapedText(m_client.Sent) + "\"\n";
    // Bells and printed text appear only when present; the replies line is always written, even
    // when it is empty.
    if (m_client.Bells > 0)
        out += "bells: " + std::to_string(m_client.Bells) + "\n";
    if (!m_client.Printed.empty())
        out += "printed: \"" + EscapedText(m_client.Printed) + "\"\n";
    if (report.Capture) {
        // As the browse window shows it: lines end at CR or FF, LF is not shown.
        out += "capture:\n";
        for (unsigned char c : CaptureContents()) {
            // For example, the capture "A\r\nB" is shown as the line "A" followed by "B", since
            // the LF is dropped.
            if (c == '\r' || c == '\f')
                out += '\n';
            else if (c == 0x1B)
                out += "\\e";
            else if (c == '\t')
                out += '\t';
            else if (c != '\n')
                AppendShown(out, c, report);
        }
        // This checks the whole report and not just the capture, so a capture whose last line has
        // no CR or FF still ends with a newline.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
    }
    return out;
}

} // namespace yax
