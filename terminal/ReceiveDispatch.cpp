// The receive pre-processor and the flush of its chunks.
#include "terminal/ReceiveDispatch.h"

#include "options/Options.h"

#include <algorithm>
#include <cstring>

namespace yax {

namespace {
constexpr int kCommandWaitMatched = 8045;
// A run of plain text is copied as it is scanned for this many bytes; a longer one is
// scanned first and then copied in one piece.
constexpr int kQuickRun = 16;
constexpr uint8_t kEsc = 0x1B;
} // namespace

ReceiveDispatch::ReceiveDispatch(Terminal& terminal, TerminalClient& client)
    : m_terminal(terminal), m_client(client)
{
}

int ReceiveDispatch::LineBudget() const
{
    const int rows = m_terminal.Screen().Rows();
    switch (Opt.Scrolling) {
    case 1: return rows / 4;
    case 2: return rows / 2;
    case 3: return rows - 1;
    default: return 1;
    }
}

void ReceiveDispatch::SetWatch(HookOwner owner, const HookWatch& watch)
{
    m_tablesKey = -1;
    m_watches[static_cast<int>(owner)] = watch;
    m_watch = HookWatch{false, {}, 0};
    for (const HookWatch& w : m_watches) {
        m_watch.Span = std::max(m_watch.Span, w.Span);
        for (std::size_t b = 0; b < w.First.size(); ++b)
            m_watch.First[b] = m_watch.First[b] || w.First[b];
    }
}

ReceiveDispatch::Settings ReceiveDispatch::CurrentSettings() const
{
    Settings s{};
    s.Strip = Opt.StripHighBit != 0;
    s.Vt102 = Opt.Emulation == kEmulationVt102;
    s.Tty = Opt.Emulation == kEmulationTty;
    s.ShowCtrl = Opt.ShowCtrlChars != 0;
    s.DestructiveBs = Opt.DestructiveBs != 0 && !s.Vt102;
    s.LineEndMode = Opt.CrToCrLf;
    // A hook may act on the line itself (a transfer that starts, a reply), so with
    // hooks each byte is taken from the line before they see it.
    s.Hooks = m_hooks.CheckTriggers || m_hooks.PipAutoStart || m_hooks.CheckResponses;
    const auto asksAll = [this](HookOwner owner) { return m_watches[static_cast<int>(owner)].All; };
    s.WatchAll = (m_hooks.CheckTriggers && asksAll(HookOwner::Triggers)) ||
                 (m_hooks.CheckResponses && asksAll(HookOwner::Responses)) ||
                 (m_hooks.PipAutoStart && asksAll(HookOwner::AutoStart));
    s.Budget = LineBudget();
    s.Merge = Opt.Scrolling == 0 && !Opt.SendEcho && !Opt.HexDump;
    // The byte tables are built again only when what they depend on changed: a pass
    // may take a few bytes, and a few hundred passes a second are common.
    const bool lineEndHook = static_cast<bool>(m_hooks.LineEnded);
    const int key = (s.ShowCtrl ? 1 : 0) | (s.Tty ? 2 : 0) | (s.Hooks ? 4 : 0) | (lineEndHook ? 8 : 0);
    if (key != m_tablesKey) {
        for (int b = 0; b < 256; ++b) {
            const bool control = b < 32 && (s.ShowCtrl || b == '\r' || b == '\n' || b == '\b' || (s.Tty && b == kEsc));
            const bool stop = control || (s.Hooks && m_watch.First[b]);
            const bool lineEnd = lineEndHook && (m_lineEndWatch.All || m_lineEndWatch.First[b]);
            m_class[b] = static_cast<uint8_t>((stop ? kRunStop : 0) | (lineEnd ? kLineEndFirst : 0));
            m_special[b] = m_class[b] != 0;
        }
        m_tablesKey = key;
    }
    s.Class = m_class.data();
    s.Special = m_special.data();
    return s;
}

bool ReceiveDispatch::LineEndMatters(const char* pending, int n) const
{
    if (m_lineEndWatch.All)
        return true;
    // The tail as it would stand with the pending text appended: its last kMax bytes.
    const int fromPending = std::min(n, LineTail::kMax);
    const int fromTail = std::min(m_tail.Length(), LineTail::kMax - fromPending);
    const auto* text = reinterpret_cast<const uint8_t*>(m_tail.Text()) + m_tail.Length() - fromTail;
    for (int i = 0; i < fromTail; ++i)
        if (m_lineEndWatch.First[text[i]])
            return true;
    const auto* more = reinterpret_cast<const uint8_t*>(pending) + n - fromPending;
    for (int i = 0; i < fromPending; ++i)
        if (m_lineEndWatch.First[more[i]])
            return true;
    return false;
}

void ReceiveDispatch::SyncTail()
{
    if (m_fill > m_tailFrom)
        m_tail.Append(m_chunks[m_half] + m_tailFrom, m_fill - m_tailFrom);
    m_tailFrom = m_fill;
}

int ReceiveDispatch::ProcessReceived() { return Prepare(CurrentSettings()); }

int ReceiveDispatch::ReceivePass(const PassLimits& limits)
{
    // The options are read once: only a command (which ends the pass) changes them.
    const Settings settings = CurrentSettings();
    int result = -1;
    while (true) {
        const int cmd = Prepare(settings);
        if (cmd < 0)
            break;
        result = cmd;
        FlushReceived();
        // What follows a match may be for the command it started.
        if (cmd > 0 || m_matched || m_lineEmpty || (limits.Stop && limits.Stop()))
            break;
        if ((m_blockRest == 0 || m_merged) && limits.TimeUp && limits.TimeUp())
            break;
    }
    return result;
}

int ReceiveDispatch::Prepare(const Settings& settings)
{
    const bool strip = settings.Strip;
    const bool vt102 = settings.Vt102;
    const bool tty = settings.Tty;
    const bool showCtrl = settings.ShowCtrl;
    const bool destructiveBs = settings.DestructiveBs;
    const int lineEndMode = settings.LineEndMode;
    const bool hooks = settings.Hooks;
    const bool watchAll = settings.WatchAll;
    const uint8_t* byteClass = settings.Class;
    const bool* special = settings.Special;
    int budget = settings.Budget;
    int result = -1;
    m_matched = false;
    m_blockRest = 0;
    m_lineEmpty = false;
    m_merged = false;
    m_tailFrom = m_fill;
    bool closed = false;
    while (!closed) {
        const uint8_t* block = nullptr;
        int avail = m_client.PeekReceived(block);
        if (avail <= 0) {
            m_lineEmpty = true;
            break;
        }
        if (result < 0)
            result = 0;
        // With hooks, a byte they must see is taken from the line by itself before they
        // see it; so is any byte the run below cannot take (it may reach the hooks).
        // Other bytes go by in runs: no hook's match can end among them.
        bool single = false;
        if (hooks) {
            const uint8_t first = block[0];
            const bool runByte = first >= 32 || !(showCtrl || first == '\b' || (tty && first == kEsc));
            single = watchAll || m_watchLeft > 0 || m_watch.First[first] || !runByte || strip || !m_wait.Idle();
        }
        uint8_t held = 0;
        if (single) {
            held = block[0];
            // A watched first byte starts a stretch the hooks see byte by byte.
            if (m_watch.First[strip ? held & 0x7F : held])
                m_watchLeft = m_watch.Span;
            else if (m_watchLeft > 0)
                --m_watchLeft;
            m_client.TakeReceived(1);
            m_blockRest = avail - 1;
            block = &held;
            avail = 1;
        }
        int used = 0;
        // Plain text (no line end, no BS, nothing shown as "^" and a letter) goes into
        // the chunk as one run while no hook or wait looks at single bytes.
        const bool runs = !single && !strip && m_wait.Idle();
        // With normal scrolling a chunk closes after each line; but lines of one block
        // that no hook acts on go on in the same chunk. Nothing paints or looks between
        // the chunks of a pass, and the emulator does the same with bytes in one chunk
        // as in several, so the screen, the capture and what is sent are the same. What
        // a hook sees keeps the order of line-by-line chunks: the chunk goes back to
        // its last line end and closes there before a line a hook acts on, before the
        // block ends and before it runs full, leaving the rest in the line.
        const bool merging = settings.Merge && runs;
        // Line ends that the mapping leaves as they are.
        const bool sameEnds = vt102 || lineEndMode < 1 || lineEndMode > 3;
        const bool mergeEnds = merging && sameEnds;
        bool spent = false;
        int backUsed = 0;
        int backFill = 0;
        uint8_t backLast = 0;
        const auto goBack = [&] {
            used = backUsed;
            m_fill = backFill;
            m_tail.Clear();
            m_tailFrom = backFill;
            m_lineEnds.Note(backLast);
            closed = true;
        };
        while (used < avail) {
            if (runs) {
                // Runs of plain text, and while lines share the chunk the line ends
                // between them, with the fill kept in a local. The runs' text reaches
                // the line tail only when something reads it (SyncTail).
                char* const chunk = m_chunks[m_half];
                int fill = m_fill;
                bool leave = false;
                for (;;) {
                    const int limit = used + std::min(avail - used, kChunkLimit - 2 - fill);
                    // The run is copied as it is scanned, noting whether it holds a
                    // byte that the line-end hook looks for; past its first bytes it
                    // is scanned first and copied in one piece.
                    const int runFrom = fill;
                    char* const to = chunk + fill;
                    const int quick = std::min(limit, used + kQuickRun);
                    int end = used;
                    uint8_t seen = 0;
                    bool stopped = false;
                    while (end < quick) {
                        const uint8_t b = block[end];
                        // Most bytes are neither: one test passes them.
                        if (special[b]) {
                            if (byteClass[b] & kRunStop) {
                                stopped = true;
                                break;
                            }
                            seen = kLineEndFirst;
                        }
                        to[end - used] = static_cast<char>(b);
                        ++end;
                    }
                    if (!stopped && end < limit) {
                        const uint8_t* const rest = block + end;
                        const uint8_t* const runLimit = block + limit;
                        const uint8_t* q = rest;
                        for (;;) {
                            while (q < runLimit && !special[*q])
                                ++q;
                            if (q == runLimit || (byteClass[*q] & kRunStop))
                                break;
                            seen = kLineEndFirst;
                            ++q;
                        }
                        std::memcpy(to + (end - used), rest, static_cast<std::size_t>(q - rest));
                        end += static_cast<int>(q - rest);
                    }
                    if (end > used) {
                        // A line that ended a script's wait stays readable (lastline)
                        // until the next byte arrives.
                        if (m_keepTail) {
                            m_tail.Clear();
                            m_keepTail = false;
                        }
                        fill += end - used;
                        m_lineEnds.Note(block[end - 1]);
                        used = end;
                        if (fill >= kChunkLimit - 2) {
                            m_fill = fill;
                            if (spent)
                                goBack();
                            closed = true;
                            leave = true;
                            break;
                        }
                        if (used == avail) {
                            leave = true;
                            break;
                        }
                    }
                    const uint8_t next = block[used];
                    // A byte that may reach the hooks is left for the next round, which
                    // takes it from the line by itself; line ends never reach them.
                    if (hooks && next != '\r' && next != '\n') {
                        m_fill = fill;
                        if (spent)
                            goBack();
                        leave = true;
                        break;
                    }
                    // A CR LF or LF that ends a line the line-end hook does not act on,
                    // while lines share the chunk: what the steps below do with it, in
                    // one go.
                    const bool crLf = next == '\r' && used + 1 < avail && block[used + 1] == '\n';
                    if (!(mergeEnds && (crLf || next == '\n') && fill + 2 < kChunkLimit - 2))
                        break;
                    if (m_keepTail) {
                        m_tail.Clear();
                        m_keepTail = false;
                    }
                    if (m_hooks.LineEnded && (m_tail.Length() > 0 || fill > m_tailFrom)) {
                        // A line that is this run alone needs a look only when the run
                        // holds a byte the hook looks for.
                        const bool runOnly = m_tail.Length() == 0 && runFrom == m_tailFrom;
                        if ((!runOnly || (seen & kLineEndFirst)) &&
                            LineEndMatters(chunk + m_tailFrom, fill - m_tailFrom))
                            break;
                    }
                    if (m_tail.Length() > 0)
                        m_tail.Clear();
                    if (crLf)
                        chunk[fill++] = '\r';
                    chunk[fill++] = '\n';
                    m_tailFrom = fill;
                    m_lineEnds.Note('\n');
                    used += crLf ? 2 : 1;
                    spent = true;
                    m_merged = true;
                    budget = 1;
                    backUsed = used;
                    backFill = fill;
                    backLast = '\n';
                    if (used == avail) {
                        leave = true;
                        break;
                    }
                }
                if (leave) {
                    if (!closed)
                        m_fill = fill;
                    break;
                }
                m_fill = fill;
            }
            // Byte by byte: the tail is brought up to date first.
            SyncTail();
            auto c = block[used++];
            if (strip)
                c &= 0x7F;

            if (m_keepTail) {
                m_tail.Clear();
                m_keepTail = false;
            }
            bool waitMatched = false;
            if (!runs && !m_wait.Idle() && m_wait.Step(c, m_tail)) {
                result = kCommandWaitMatched;
                budget = 0;
                m_matched = true;
                waitMatched = true;
                if (m_hooks.WaitSatisfied)
                    m_hooks.WaitSatisfied();
            }

            if (c == '\r' || c == '\n') {
                if (m_hooks.LineEnded && m_tail.Length() > 0 && LineEndMatters(nullptr, 0)) {
                    if (spent) {
                        goBack();
                        break;
                    }
                    m_hooks.LineEnded(m_tail.Text(), m_tail.Length());
                }
                if (waitMatched)
                    m_keepTail = true;
                else
                    m_tail.Clear();
                if (c == '\n')
                    --budget;
                if (vt102) {
                    m_lineEnds.Note(c);
                    Store(static_cast<char>(c));
                } else {
                    char out[2];
                    const int n = m_lineEnds.Map(c, lineEndMode, out);
                    if (n > 0)
                        Store(out[0]);
                    if (n > 1)
                        Store(out[1]);
                }
            } else {
                m_lineEnds.Note(c);
                char shown = static_cast<char>(c);
                if ((showCtrl && c < 32) || (tty && c == kEsc)) {
                    Store('^');
                    shown = static_cast<char>(c + 64);
                }
                Store(shown);
                m_tail.Update(shown);
                m_tailFrom = m_fill;
                if (hooks) {
                    if (m_hooks.CheckTriggers && m_hooks.CheckTriggers(m_tail.Text(), m_tail.Length())) {
                        budget = 0;
                        m_matched = true;
                    }
                    if (m_hooks.PipAutoStart) {
                        const int taken = m_hooks.PipAutoStart(m_tail.Text(), m_tail.Length());
                        TakeBack(taken);
                        m_matched = m_matched || taken > 0;
                    }
                    if (m_hooks.CheckResponses)
                        m_hooks.CheckResponses(m_tail.Text(), m_tail.Length());
                }
                if (shown == '\b' && destructiveBs && m_fill > 0 && m_chunks[m_half][m_fill - 1] == '\b') {
                    Store(' ');
                    Store('\b');
                }
            }
            // What this byte stored is in the tail as far as it belongs there.
            m_tailFrom = m_fill;
            if (budget < 1 && merging && !m_matched && m_fill < kChunkLimit - 2) {
                // Where the chunk would close; it goes back here if a later line is
                // not for it.
                spent = true;
                m_merged = true;
                budget = 1;
                backUsed = used;
                backFill = m_fill;
                backLast = m_lineEnds.LastLineEnd();
                continue;
            }
            if (budget < 1 || m_fill >= kChunkLimit - 2) {
                if (spent && budget >= 1)
                    goBack();
                closed = true;
                break;
            }
        }
        if (spent && !closed)
            goBack();
        if (!single) {
            m_client.TakeReceived(used);
            m_blockRest = avail - used;
        }
    }
    SyncTail();
    return result;
}

void ReceiveDispatch::FlushReceived()
{
    const char* chunk = m_chunks[m_half];
    const int n = m_fill;
    if (Opt.HexDump)
        m_terminal.HexDumpWrite(chunk, n);
    else
        m_terminal.Write(chunk, n);
    if (Opt.SendEcho && n > 0)
        m_client.Send(chunk, n);
    m_half ^= 1;
    m_fill = 0;
    m_tailFrom = 0;
}

void ReceiveDispatch::SendTyped(int ch)
{
    m_client.SendByte(ch);
    if (!Opt.LocalEcho)
        return;
    char c = static_cast<char>(ch);
    m_terminal.Write(&c, 1);
    if (c == '\b' && Opt.DestructiveBs)
        m_terminal.Write(" \b", 2);
    else if (c == '\r')
        m_terminal.Write("\n", 1);
}

void ReceiveDispatch::TakeBackMatching(const char* text, int len)
{
    const char* chunk = m_chunks[m_half];
    while (m_fill > 0 && len > 0 && chunk[m_fill - 1] == text[len - 1]) {
        --m_fill;
        --len;
    }
}

void ReceiveDispatch::TakeBack(int n)
{
    if (n > 0)
        m_fill -= n < m_fill ? n : m_fill;
}

} // namespace yax
