// The collector, the text writer, the control executor and the reset of the emulator.
// The sequence executor is in EmulatorSequences.cpp, SGR in EmulatorSgr.cpp.
#include "terminal/Emulator.h"

#include "options/Options.h"
#include "terminal/LineDrawing.h"

#include <algorithm>
#include <cstring>

namespace yax {

namespace {
constexpr uint8_t kEsc = 0x1B;

// What the collector does with a byte outside a sequence.
enum : uint8_t { kText, kControl, kEscape, kSkip };

struct ByteTable {
    uint8_t Of[256];
};

// ANSI: 00-1F and 80-9F are control characters.
constexpr ByteTable MakeAnsiClasses()
{
    ByteTable t{};
    for (int c = 0; c < 256; ++c)
        t.Of[c] = (c < 0x20 || (c >= 0x80 && c <= 0x9F)) ? kControl : kText;
    t.Of[kEsc] = kEscape;
    return t;
}

// VT102: 07-0F and FF are control characters; NUL is dropped; the rest is text.
constexpr ByteTable MakeVt102Classes()
{
    ByteTable t{};
    for (int c = 0; c < 256; ++c)
        t.Of[c] = ((c >= 0x07 && c <= 0x0F) || c == 0xFF) ? kControl : kText;
    t.Of[0] = kSkip;
    t.Of[kEsc] = kEscape;
    return t;
}

// Bytes that complete a sequence: 1 always (letters, "@<=> {}"), 2 only while no "["
// has been seen (digits).
constexpr ByteTable MakeFinals()
{
    ByteTable t{};
    for (int c = 'A'; c <= 'Z'; ++c)
        t.Of[c] = 1;
    for (int c = 'a'; c <= 'z'; ++c)
        t.Of[c] = 1;
    for (char c : {'@', '<', '=', '>', ' ', '{', '}'})
        t.Of[static_cast<uint8_t>(c)] = 1;
    for (int c = '0'; c <= '9'; ++c)
        t.Of[c] = 2;
    return t;
}

constexpr ByteTable kAnsiClasses = MakeAnsiClasses();
constexpr ByteTable kVt102Classes = MakeVt102Classes();
constexpr ByteTable kFinals = MakeFinals();
} // namespace

Emulator::Emulator(CellScreen& screen, TerminalClient& client)
    : m_screen(screen), m_client(client), m_tabs(screen.Columns())
{
    m_s.ScrBottom = screen.Rows() - 1;
    UpdateAttr();
}

void Emulator::Feed(const char* text, int n)
{
    m_vt102 = Opt.Emulation == kEmulationVt102;
    m_shortSpans = 0;
    const uint8_t* classes = m_vt102 ? kVt102Classes.Of : kAnsiClasses.Of;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + std::max(n, 0);
    while (p < end) {
        if (m_collecting) {
            p = Collect(p, end);
            continue;
        }
        const uint8_t* run = p;
        while (p < end && classes[*p] == kText)
            ++p;
        if (p > run) {
            const int n = static_cast<int>(p - run);
            // A run that fits on the cursor's row, in the plain state, is written as
            // Text would write it.
            if (n < m_screen.Columns() - Col() && !m_printerOpen && !m_owed.Active &&
                !(m_vt102 && (m_s.LineDrawActive || m_s.InsertMode))) {
                RecordInput(run, n);
                m_screen.WriteAtCursor(run, n);
            } else {
                Text(run, n);
            }
        }
        if (p == end)
            break;
        uint8_t c = *p++;
        if (classes[c] == kEscape) {
            m_collecting = true;
            m_sawBracket = false;
            m_seq[0] = static_cast<char>(kEsc);
            m_seqLen = 1;
            m_seqFrom = p - 1;
        } else if ((c == '\r' || c == '\n') && !m_printerOpen && !m_owed.Active) {
            // The line ends, the busiest controls, as Control does them; a CR LF in one.
            RecordInput(p - 1, 1);
            if (c == '\r') {
                m_screen.CursorToLineStart();
                if (p == end || *p != '\n')
                    continue;
                RecordInput(p++, 1);
            }
            if (!m_s.NewlineMode && Row() == m_s.ScrBottom)
                m_screen.ScrollUp(m_s.ScrTop, m_s.ScrBottom, 1, BlankCell());
            else
                LineFeed();
        } else if (classes[c] == kControl) {
            Control(c, p - 1);
        }
    }
    // A sequence still being collected goes on in another text.
    m_seqFrom = nullptr;
    FlushRecord();
}

void Emulator::RecordApart(const char* bytes, int n)
{
    if (m_shortSpans >= kShortSpansToCopy) {
        Record(bytes, n);
        return;
    }
    if (m_spanEnd) {
        if (m_spanEnd - m_spanStart < kShortSpan)
            ++m_shortSpans;
        CloseSpan();
    }
    m_spanStart = bytes;
    m_spanEnd = bytes + n;
}

void Emulator::CloseSpan()
{
    const char* bytes = m_spanStart;
    const int n = static_cast<int>(m_spanEnd - m_spanStart);
    m_spanStart = nullptr;
    m_spanEnd = nullptr;
    Record(bytes, n);
}

void Emulator::RecordLong(const char* bytes, int n)
{
    if (m_recordLen + n > static_cast<int>(sizeof m_record))
        FlushRecord();
    if (n >= static_cast<int>(sizeof m_record)) {
        m_client.Capture(bytes, n);
        return;
    }
    std::memcpy(m_record + m_recordLen, bytes, static_cast<std::size_t>(n));
    m_recordLen += n;
}

void Emulator::FlushRecord()
{
    if (m_spanEnd) {
        // Only fed text since the last hand-over: it goes as it is.
        if (m_recordLen == 0) {
            const char* bytes = m_spanStart;
            const int n = static_cast<int>(m_spanEnd - m_spanStart);
            m_spanStart = nullptr;
            m_spanEnd = nullptr;
            m_client.Capture(bytes, n);
            return;
        }
        CloseSpan();
    }
    if (m_recordLen > 0)
        m_client.Capture(m_record, m_recordLen);
    m_recordLen = 0;
}

const uint8_t* Emulator::Collect(const uint8_t* p, const uint8_t* end)
{
    while (p < end) {
        uint8_t c = *p++;
        if (c == '\b') {
            if (m_seqLen > 0)
                --m_seqLen;
            continue;
        }
        if (m_seqLen == kSeqMax) {
            // Too long for any sequence we know: drop it and read text again.
            m_collecting = false;
            m_seqLen = 0;
            return p;
        }
        m_seq[m_seqLen++] = static_cast<char>(c);
        if (c == '[')
            m_sawBracket = true;
        if (kFinals.Of[c] & (m_sawBracket ? 1 : 3)) {
            SequenceComplete(p);
            return p;
        }
    }
    return p;
}

void Emulator::SequenceComplete(const uint8_t* end)
{
    m_seq[m_seqLen] = 0;
    m_collecting = false;
    const char* text = Sequence(m_seq, m_seqLen);
    // A sequence that arrived whole in the fed text, with no BS in it (a BS is not
    // collected, so the lengths would differ), is recorded as that text.
    if (!Opt.LogDiscardCtrl) {
        if (m_seqFrom && end - m_seqFrom == m_seqLen)
            RecordInput(m_seqFrom, m_seqLen);
        else
            Record(m_seq, m_seqLen);
    } else if (text)
        Record(text, static_cast<int>(std::strlen(text)));
}

void Emulator::Text(const uint8_t* text, int n)
{
    // An empty run changes nothing, so a wrap owed at the end of one chunk is still
    // owed when the next chunk begins with CR LF.
    if (n <= 0)
        return;
    if (m_printerOpen) {
        m_client.Print(reinterpret_cast<const char*>(text), n);
        return;
    }
    if (m_vt102 && m_s.LineDrawActive) {
        uint8_t drawn[256];
        while (n > 0) {
            int k = std::min(n, static_cast<int>(sizeof drawn));
            TranslateLineDrawing(text, drawn, k);
            Record(reinterpret_cast<const char*>(drawn), k);
            WriteGlyphs(drawn, k);
            text += k;
            n -= k;
        }
        return;
    }
    RecordInput(text, n);
    WriteGlyphs(text, n);
}

void Emulator::WriteGlyphs(const uint8_t* text, int n)
{
    HonourWrap();
    const int last = m_screen.Columns() - 1;
    const uint8_t attr = m_screen.TextAttr();
    while (n > 0) {
        const int col = Col();
        const int room = last + 1 - col;
        if (n < room) {
            WriteOnRow(text, n);
            m_screen.SetCursor(Row(), col + n);
            return;
        }
        if (!m_s.AutoWrap) {
            // What fits is written; the rest overwrites the last column.
            WriteOnRow(text, room - 1);
            m_screen.Put(Row(), last, MakeCell(text[n - 1], attr));
            m_screen.SetCursor(Row(), last);
            return;
        }
        WriteOnRow(text, room);
        text += room;
        n -= room;
        if (n == 0) {
            // The character in the last column owes its wrap until something follows.
            m_owed = OwedWrap{true, text[-1], attr};
            m_screen.SetCursor(Row(), last);
            return;
        }
        m_screen.SetCursor(Row(), 0);
        Index();
    }
}

void Emulator::WriteOnRow(const uint8_t* text, int n)
{
    if (n <= 0)
        return;
    if (m_vt102 && m_s.InsertMode)
        m_screen.InsertCells(Row(), Col(), n, EraseCell());
    m_screen.WriteChars(Row(), Col(), text, n, m_screen.TextAttr());
}

void Emulator::HonourWrap()
{
    if (!m_owed.Active)
        return;
    m_owed.Active = false;
    const int last = m_screen.Columns() - 1;
    // A raw write of the program may have moved the cursor meanwhile; then the wrap
    // is no longer owed.
    if (Col() != last)
        return;
    m_screen.Put(Row(), last, MakeCell(m_owed.Ch, m_owed.Attr));
    m_screen.SetCursor(Row(), 0);
    Index();
}

void Emulator::Control(uint8_t ch, const uint8_t* at)
{
    if (m_printerOpen) {
        char c = static_cast<char>(ch);
        m_client.Print(&c, 1);
        return;
    }
    if (m_owed.Active) {
        if (ch == '\b')
            return;  // a BS right after the last column is swallowed
        if (ch == '\n' || ch == '\r')
            m_owed.Active = false;
        else
            HonourWrap();
    }
    if (ch != 0 && at)
        RecordInput(at, 1);
    if (ch == 0xFF)
        ch = 0;
    switch (ch) {
    case 0x00:
        break;
    case 0x07:
        m_client.Bell();
        break;
    case 0x08:
        if (Col() >= 1)
            m_screen.SetCursor(Row(), Col() - 1);
        break;
    case 0x09:
        HorizontalTab();
        break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
        if (!m_vt102 && ch == 0x0C)
            ClearAndHome(true);
        else
            LineFeed();
        break;
    case 0x0D:
        m_screen.SetCursor(Row(), 0);
        break;
    case 0x0E:
    case 0x0F:
        if (m_vt102) {
            m_s.ShiftG1 = ch == 0x0E;
            m_s.LineDrawActive = m_s.ShiftG1 ? m_s.G1LineDraw : m_s.G0LineDraw;
            break;
        }
        WriteGlyphs(&ch, 1);
        break;
    default:
        WriteGlyphs(&ch, 1);
        break;
    }
}

void Emulator::HorizontalTab()
{
    const int cols = m_screen.Columns();
    int stop = m_tabs.Next(Col() + 1, cols - 2);
    m_screen.SetCursor(Row(), stop >= 0 ? stop : cols - 1);
}

void Emulator::LineFeed()
{
    if (m_s.NewlineMode)
        m_screen.SetCursor(Row(), 0);
    Index();
}

void Emulator::Index()
{
    const int row = Row();
    if (row == m_s.ScrBottom)
        m_screen.ScrollUp(m_s.ScrTop, m_s.ScrBottom, 1, BlankCell());
    else if (row == m_screen.Rows() - 1)
        m_screen.ScrollUp(0, row, 1, BlankCell());
    else
        m_screen.SetCursor(row + 1, Col());
}

void Emulator::ReverseIndex()
{
    const int row = Row();
    if (row == m_s.ScrTop)
        m_screen.ScrollDown(m_s.ScrTop, m_s.ScrBottom, 1, BlankCell());
    else if (row == 0)
        m_screen.ScrollDown(0, m_screen.Rows() - 1, 1, BlankCell());
    else
        m_screen.SetCursor(row - 1, Col());
}

void Emulator::ClearAndHome(bool home)
{
    m_screen.FillRows(0, m_screen.Rows(), EraseCell());
    if (home)
        m_screen.SetCursor(0, 0);
}

void Emulator::Reset()
{
    if (Opt.Emulation == kEmulationTty)
        return;
    m_vt102 = Opt.Emulation == kEmulationVt102;
    m_s.ShiftG1 = false;
    m_s.NewlineMode = false;
    m_s.SavedCol = 0;
    m_s.SavedRow = 0;
    m_s.AutoWrap = true;
    ResetColors();
    m_s.SavedBg = m_s.CurBg;
    m_s.SavedFg = m_s.CurFg;
    m_s.SavedBright = m_s.FgBright;
    m_s.OriginMode = false;
    m_s.ScrTop = 0;
    m_s.ScrBottom = m_screen.Rows() - 1;
    m_client.ReleaseLamps();
    m_s.G0LineDraw = false;
    m_s.G1LineDraw = false;
    m_s.LineDrawActive = false;
    m_s.KeypadMode = false;
    m_s.CursorKeyMode = false;
    m_s.InsertMode = false;
    m_s.Leds = kLedsOff;
    m_client.RefreshStatus();
    m_tabs.Reset();
    // CR, then the index of ESC D: the cursor goes to the start of the next line. The
    // attribute is brought up to date first, so a scrolled-in line has the reset colours.
    m_owed.Active = false;
    m_screen.SetCursor(Row(), 0);
    UpdateAttr();
    Index();
    if (m_vt102 && !Opt.NoVt100Keypad)
        m_client.SetNumLock(true);
}

} // namespace yax
