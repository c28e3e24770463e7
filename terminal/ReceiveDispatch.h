// The receive dispatch: what happens to each received byte on the main thread until
// it is on the screen. ProcessReceived reads bytes from the line and prepares them
// into a chunk (high-bit strip, the script's wait, line ends, shown control
// characters, the line tail and its triggers, destructive backspace), closing the
// chunk after a number of line feeds set by the Scrolling option; FlushReceived then
// writes the chunk to the terminal (or its hex dump) and echoes it to the line when
// asked to. Two chunk buffers alternate; nothing is allocated on this path.
#pragma once

#include "terminal/LineEnd.h"
#include "terminal/LineTail.h"
#include "terminal/Terminal.h"
#include "terminal/WaitWindow.h"

#include <array>
#include <functional>

namespace yax {

// Checks that later parts of the program plug in; each is called after every
// received byte other than CR and LF has reached the line tail.
struct ReceiveHooks {
    // The trigger table: true when a trigger matched (the chunk then closes). A match
    // takes its characters back from the chunk with TakeBackMatching().
    std::function<bool(const char* line, int length)> CheckTriggers;
    // The line ends (CR or LF): the tail as it stood before it is cleared. A message
    // whose last field ends with the line (a CONNECT rate) is decided here.
    std::function<void(const char* line, int length)> LineEnded;
    // The plug-ins' auto-start strings: the length of the one that matched, or 0; that
    // many bytes are taken back from the chunk.
    std::function<int(const char* line, int length)> PipAutoStart;
    // The script's responses.
    std::function<void(const char* line, int length)> CheckResponses;
    // The script's wait timer is stopped when the wait text arrived.
    std::function<void()> WaitSatisfied;
};

// Where a hook's matches can end. Every hook matches text that ends the line tail, so a
// match that starts with none of the First bytes, or ends more than Span bytes after
// one, cannot exist: such bytes go into the chunk as one run without asking the hooks.
// A hook that cannot say so (All) is asked at every byte.
struct HookWatch {
    bool All = true;
    std::array<bool, 256> First{};
    int Span = 0;
};

// The hooks whose watch is set apart.
enum class HookOwner { Triggers, Responses, AutoStart, Count };

// What ends a receive pass before the line has nothing more.
struct PassLimits {
    // Asked after each chunk: the pass must end now (a transfer has taken the line).
    bool (*Stop)() = nullptr;
    // Asked when the bytes of one read of the line are used up: the pass has had its
    // time, so that the window is painted and the keyboard heard.
    std::function<bool()> TimeUp;
};

class ReceiveDispatch {
public:
    static constexpr int kChunkSize = 4096;
    static constexpr int kChunkLimit = 2048;

    ReceiveDispatch(Terminal& terminal, TerminalClient& client);

    // The hooks; each later part sets its own (an empty one is not called).
    ReceiveHooks& Hooks() { return m_hooks; }
    // The bytes at which an owner's hook must look (every byte until it says).
    void SetWatch(HookOwner owner, const HookWatch& watch);
    // The lines LineEnded acts on: those holding one of the watch's First bytes (every
    // line until it says). It is not asked about other lines.
    void SetLineEndWatch(const HookWatch& watch)
    {
        m_lineEndWatch = watch;
        m_tablesKey = -1;
    }

    // Reads and prepares received bytes. Returns -1 when no byte was waiting, else
    // the command to run after the flush (8045: the script's wait text arrived) or 0.
    int ProcessReceived();
    // A receive pass: chunks are prepared and written one after another, each exactly
    // as ProcessReceived and FlushReceived would, until the line has nothing more, a
    // chunk brought a command or stopped at a match, or the limits say so. Returns -1
    // when no byte was waiting, else the command of the last chunk, to be run now.
    int ReceivePass(const PassLimits& limits);
    // Whether the last ProcessReceived closed its chunk because a trigger, an auto-start
    // string or the script's wait matched: what follows may belong to someone else.
    bool StoppedAtMatch() const { return m_matched; }
    // Command 8010: the prepared chunk to the terminal, and to the line with SendEcho.
    void FlushReceived();
    // Command 8011: a typed byte to the line, and with LocalEcho to the terminal.
    void SendTyped(int ch);

    // Takes the trigger text back from the end of the chunk as far as it is still
    // there: while both have characters left and the chunk's last equals the text's
    // last, both are dropped.
    void TakeBackMatching(const char* text, int len);
    // Takes up to n bytes back from the end of the chunk.
    void TakeBack(int n);

    LineTail& Tail()
    {
        SyncTail();
        return m_tail;
    }
    LineEndMapper& LineEnds() { return m_lineEnds; }
    // The chunk being filled.
    const char* Chunk() const { return m_chunks[m_half]; }
    int ChunkLength() const { return m_fill; }

private:
    // The options a chunk is prepared with, read once for a pass.
    struct Settings {
        bool Strip;
        bool Vt102;
        bool Tty;
        bool ShowCtrl;
        bool DestructiveBs;
        bool Hooks;
        bool WatchAll;
        // Lines may share a chunk (see Prepare).
        bool Merge;
        int LineEndMode;
        int Budget;
        // Each byte's kRunStop (a run of plain text ends before it) and kLineEndFirst
        // (a line holding it is one the line-end hook acts on; read once a pass, like
        // the hooks' watches): m_class.
        const uint8_t* Class;
        // Whether Class is not 0, the one test most bytes need: m_special.
        const bool* Special;
    };
    static constexpr uint8_t kRunStop = 1;
    static constexpr uint8_t kLineEndFirst = 2;
    Settings CurrentSettings() const;
    // ProcessReceived with the settings given.
    int Prepare(const Settings& s);
    int LineBudget() const;
    // Whether LineEnded acts on the line in the tail, which goes on with the n bytes
    // at pending.
    bool LineEndMatters(const char* pending, int n) const;
    // Brings the chunk's text since m_tailFrom into the tail.
    void SyncTail();
    void Store(char c) { m_chunks[m_half][m_fill++] = c; }

    Terminal& m_terminal;
    TerminalClient& m_client;
    ReceiveHooks m_hooks;
    LineTail m_tail;
    LineEndMapper m_lineEnds;
    WaitWindow m_wait;
    char m_chunks[2][kChunkSize];
    int m_half = 0;
    int m_fill = 0;
    // The runs of plain text the chunk took from here on are still to be appended to
    // the line tail: most lines end before anything looks at the tail, so their text
    // is never copied there.
    int m_tailFrom = 0;
    bool m_keepTail = false;
    bool m_matched = false;
    // The owners' watches and what they add up to; bytes still to pass the hooks one
    // by one after a watched first byte.
    std::array<HookWatch, static_cast<int>(HookOwner::Count)> m_watches{};
    HookWatch m_watch;
    int m_watchLeft = 0;
    // Bytes of the last block the line handed out that the last chunk left there, and
    // whether that chunk ended because the line had nothing more.
    int m_blockRest = 0;
    bool m_lineEmpty = false;
    // The last chunk holds lines past its line budget.
    bool m_merged = false;
    HookWatch m_lineEndWatch;
    // The byte tables of the settings, and what they were built for (-1: build them).
    mutable std::array<uint8_t, 256> m_class{};
    mutable std::array<bool, 256> m_special{};
    mutable int m_tablesKey = -1;
};

} // namespace yax
