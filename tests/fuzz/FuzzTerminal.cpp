// libFuzzer target of the terminal engine: received bytes through the receive path or
// straight through TermWrite, in every emulation, screen size and receive option, in
// pieces of any size. The first six bytes choose the set-up:
//   0 emulation, 1 rows, 2 columns, 3 and 4 option bits, 5 piece size;
// the rest is what the host sent. Afterwards the cursor, the scrolling region and the
// chunk must still be inside their bounds, and the rows read back (one after each
// piece, all at the end, so that rows blanked lazily are filled at any point) must
// hold no more cells than the screen is wide.
#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"

#include <cstdlib>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax;
    if (size < 6)
        return 0;
    static bool reset = (OptionsReset(Opt), true);
    (void)reset;
    Opt.Emulation = 1 + data[0] % 3;
    const int rows = 1 + data[1] % 40;
    const int columns = 1 + data[2] % 140;
    const uint8_t a = data[3];
    const uint8_t b = data[4];
    Opt.StripHighBit = a & 1;
    Opt.ShowCtrlChars = (a >> 1) & 1;
    Opt.DestructiveBs = (a >> 2) & 1;
    Opt.LogDiscardCtrl = (a >> 3) & 1;
    Opt.CrToCrLf = (a >> 4) & 3;
    Opt.Scrolling = (a >> 6) & 3;
    Opt.HexDump = b & 1;
    Opt.SendEcho = (b >> 1) & 1;
    Opt.ColorForeground = static_cast<int16_t>((b >> 2) & 15);
    const bool direct = (b >> 6) & 1;
    const bool triggers = (b >> 7) & 1;
    const std::size_t piece = 1 + data[5];
    data += 6;
    size -= 6;

    MemoryClient client;
    client.KeepCapture = false;
    Terminal term(rows, columns, client);
    ReceiveDispatch receive(term, client);
    if (triggers) {
        ReceiveHooks& hooks = receive.Hooks();
        hooks.CheckTriggers = [&receive](const char* line, int length) {
            if (length < 3 || std::string(line + length - 3, 3) != "B00")
                return false;
            receive.TakeBackMatching("**\x18" "B00", 6);
            return true;
        };
        hooks.PipAutoStart = [](const char* line, int length) { return length > 0 && line[length - 1] == '~' ? 4 : 0; };
    }
    term.Reset();
    for (std::size_t at = 0; at < size; at += piece) {
        const auto* bytes = reinterpret_cast<const char*>(data + at);
        const std::size_t n = std::min(piece, size - at);
        if (direct) {
            term.Write(bytes, static_cast<int>(n));
        } else {
            client.SetInput(bytes, n);
            while (receive.ProcessReceived() != -1) {
                Check(receive.ChunkLength() >= 0 && receive.ChunkLength() <= ReceiveDispatch::kChunkLimit);
                receive.FlushReceived();
            }
        }
        const CellScreen& screen = term.Screen();
        const EmulatorState& s = term.Emu().State();
        Check(screen.CursorRow() >= 0 && screen.CursorRow() < rows);
        Check(screen.CursorCol() >= 0 && screen.CursorCol() < columns);
        Check(s.ScrTop >= 0 && s.ScrTop <= s.ScrBottom && s.ScrBottom < rows);
        Check(receive.Tail().Length() <= LineTail::kMax);
        Check(screen.RowText(static_cast<int>(at / piece) % rows).size() <= static_cast<std::size_t>(columns));
    }
    for (int r = 0; r < rows; ++r)
        Check(term.Screen().RowText(r).size() <= static_cast<std::size_t>(columns));
    return 0;
}
