// The ANSI/VT102 emulator. Feed() is the collector: it splits text into runs of
// printable characters, single control characters and complete escape sequences, and
// hands them to the text writer, the control executor and the sequence executor. The
// emulator writes into the cell screen, sends its replies and everything it records
// through the terminal client, and keeps the state of EmulatorState. TTY emulation
// does not come here (the terminal writes TTY text with the teletype writer).
#pragma once

#include "terminal/CellScreen.h"
#include "terminal/EmulatorState.h"
#include "terminal/TabStops.h"
#include "terminal/TerminalClient.h"

#include <cstdint>

namespace yax {

class Emulator {
public:
    // The sequence buffer: ESC first, at most this many bytes, then a NUL.
    static constexpr int kSeqMax = 79;

    Emulator(CellScreen& screen, TerminalClient& client);

    // The collector (EmuFeed): n bytes of text in the current emulation.
    void Feed(const char* text, int n);
    // TermReset: back to the power-on modes, colours and tab stops; the cursor goes
    // to the start of the next line. Nothing in TTY emulation.
    void Reset();

    const EmulatorState& State() const { return m_s; }
    bool Collecting() const { return m_collecting; }
    bool PrinterOpen() const { return m_printerOpen; }
    bool WrapOwed() const { return m_owed.Active; }
    // The blank cell of scrolls (a space with CurAttr).
    Cell BlankCell() const { return MakeCell(' ', m_s.CurAttr); }

private:
    struct OwedWrap {
        bool Active = false;
        uint8_t Ch = 0;
        uint8_t Attr = 0;
    };

    // What the capture receives is gathered over one Feed() and handed over in one
    // piece: at the end of the feed, when the gathering is full, and before a reply
    // (whose trace may go to the capture too). Pieces of the fed text itself (text
    // runs, line ends, sequences as received) that follow one another are only noted
    // as a stretch of it, handed over as it is when nothing else is recorded; another
    // piece copies the stretch and starts a new one (a NUL dropped among short lines).
    // A feed whose stretches keep breaking off short (text between colour changes)
    // copies its pieces as they come, which costs less than a stretch each.
    void Record(const char* bytes, int n)
    {
        if (m_spanEnd)
            CloseSpan();
        // Most pieces are a few characters or a control byte: copied in place.
        if (n <= 8 && m_recordLen + n <= static_cast<int>(sizeof m_record)) {
            for (int i = 0; i < n; ++i)
                m_record[m_recordLen + i] = bytes[i];
            m_recordLen += n;
            return;
        }
        RecordLong(bytes, n);
    }
    // Records n bytes at p of the text being fed.
    void RecordInput(const uint8_t* p, int n)
    {
        const auto* bytes = reinterpret_cast<const char*>(p);
        if (bytes == m_spanEnd) {
            m_spanEnd += n;
            return;
        }
        if (m_shortSpans >= kShortSpansToCopy) {
            Record(bytes, n);
            return;
        }
        RecordApart(bytes, n);
    }
    // RecordInput of a piece that does not follow the stretch.
    void RecordApart(const char* bytes, int n);
    static constexpr int kShortSpan = 32;
    static constexpr int kShortSpansToCopy = 4;
    void CloseSpan();
    void RecordLong(const char* bytes, int n);
    void FlushRecord();

    // Collector.
    const uint8_t* Collect(const uint8_t* p, const uint8_t* end);
    // end: just after the sequence's last byte in the text being fed.
    void SequenceComplete(const uint8_t* end);

    // Text writer (EmuText) and the writing of glyphs with wrap.
    void Text(const uint8_t* text, int n);
    void WriteGlyphs(const uint8_t* text, int n);
    void WriteOnRow(const uint8_t* text, int n);
    void HonourWrap();

    // Control executor (EmuControl).
    // at: where the byte is in the fed text, for the capture (nullptr: not recorded).
    void Control(uint8_t ch, const uint8_t* at);
    void HorizontalTab();
    void LineFeed();

    // Sequence executor (EmuSequence), in EmulatorSequences.cpp. Returns the text the
    // capture receives when LogDiscardCtrl is on, or nullptr.
    const char* Sequence(const char* s, int len);
    const char* Escape(char intro, const char* s);
    const char* ControlSequence(char final, const char* s);
    void ParseParams(const char* s);
    int P(int i) const { return i < m_paramCount ? m_params[i] : 0; }
    int Count() const { return P(0) > 0 ? P(0) : 1; }
    void SaveCursor();
    void RestoreCursor();
    void SelectCharset(bool g1, char set);
    void CursorPosition(char final);
    void EraseDisplay(char how);
    void EraseLine(char how);
    void InsertLines(int n, bool insert);
    void SetScrollRegion();
    void SetModes(bool on);
    void LoadLeds();
    void StatusReport(char what);
    void PrinterControl(char what);
    void FillWithE();

    // Cursor movement shared by control characters and sequences.
    void Index();
    void ReverseIndex();
    void ClearAndHome(bool home);

    // SGR and the attributes, in EmulatorSgr.cpp.
    void SelectGraphics();
    void GraphicsValue(int v);
    void ResetColors();
    void Reverse(bool on);
    void SetForeground(int code, bool bright);
    void UpdateAttr();
    Cell EraseCell() const;

    int Row() const { return m_screen.CursorRow(); }
    int Col() const { return m_screen.CursorCol(); }
    void Reply(const char* text);

    CellScreen& m_screen;
    TerminalClient& m_client;
    EmulatorState m_s;
    TabStops m_tabs;
    OwedWrap m_owed;
    bool m_vt102 = false;
    bool m_printerOpen = false;

    bool m_collecting = false;
    bool m_sawBracket = false;
    char m_seq[kSeqMax + 1] = {};
    int m_seqLen = 0;
    // Where the sequence being collected began in the text being fed (nullptr: in an
    // earlier feed).
    const uint8_t* m_seqFrom = nullptr;

    char m_record[2048];
    int m_recordLen = 0;
    // The stretch of the fed text recorded after m_record (none: both null).
    const char* m_spanStart = nullptr;
    const char* m_spanEnd = nullptr;
    // Stretches of this feed that broke off short.
    int m_shortSpans = 0;

    static constexpr int kMaxParams = 11;
    int m_params[kMaxParams] = {};
    int m_paramCount = 0;
};

} // namespace yax
