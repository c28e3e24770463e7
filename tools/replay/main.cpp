// yax-replay: feeds a file of received bytes through the terminal engine and prints
// the final screen, the cursor, the replies sent to the host and, when asked, the
// attributes and the capture.
#include "options/Options.h"
#include "options/OptionsFields.h"
#include "terminal/EmulatorState.h"
#include "tools/replay/ReplaySession.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: yax-replay [options] FILE\n"
    "Feeds FILE (\"-\" for standard input), the bytes received from a host, through the\n"
    "terminal's receive path and prints the screen, the cursor and the replies.\n"
    "\n"
    "  --emulation ansi|vt102|tty  emulation (default ansi)\n"
    "  --rows N, --columns N       screen size (default 24 x 80)\n"
    "  --direct                    straight through TermWrite, without the receive path\n"
    "  --chunk N                   with --direct: bytes per TermWrite (default 4096)\n"
    "  --set FIELD=VALUE           set an option field, e.g. CrToCrLf=1, Scrolling=3,\n"
    "                              LogDiscardCtrl=0, ColorForeground=15 (repeatable)\n"
    "  --attributes                print every cell's attribute\n"
    "  --capture                   print what the capture buffer keeps\n"
    "  --capture-size K            capture buffer size in KB (default 128)\n"
    "  --raw                       print the screen's bytes instead of UTF-8\n"
    "  --codepage 437|850          code page of the screen's bytes (default 437)\n"
    "  --help                      this text\n";

int Usage(const char* problem)
{
    // The problem goes first, then the whole usage text, all on standard error. The 2 returned
    // here is what main returns.
    std::fprintf(stderr, "yax-replay: %s\n\n%s", problem, kUsage);
    return 2;
}

bool Number(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    // errno is cleared first so that a value out of long's range can be told apart from a valid
    // one. An empty text (end == text) and trailing characters such as "12x" are both refused. On
    // failure, value is left unchanged.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace yax;
    // The options are reset before parsing, so --emulation and --set change the defaults. The
    // reset must also come before the ReplaySession is built, because its constructor reads the
    // colours from Opt.
    OptionsReset(Opt);
    ReplaySettings settings;
    ReportSettings report;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // value() steps i past the argument it takes. It returns null when the option is the last
        // argument, so "--rows" alone ends in a usage error.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        int n = 0;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--emulation") {
            const char* v = value();
            std::string e = v ? v : "";
            if (e == "ansi")
                Opt.Emulation = kEmulationAnsi;
            else if (e == "vt102")
                Opt.Emulation = kEmulationVt102;
            else if (e == "tty")
                Opt.Emulation = kEmulationTty;
            else
                return Usage("--emulation takes ansi, vt102 or tty");
        } else if (arg == "--rows" || arg == "--columns") {
            const char* v = value();
            if (!v || !Number(v, 1, 500, n))
                return Usage("the screen size is 1 to 500 rows and columns");
            (arg == "--rows" ? settings.Rows : settings.Columns) = n;
        } else if (arg == "--direct") {
            settings.Direct = true;
        } else if (arg == "--chunk") {
            const char* v = value();
            // The upper bound 1 << 30 keeps the number within int.
            if (!v || !Number(v, 1, 1 << 30, n))
                return Usage("--chunk takes a positive number");
            settings.Chunk = static_cast<std::size_t>(n);
        } else if (arg == "--set") {
            const char* v = value();
            // The split is at the first '=': "Name=a=b" sets field Name to "a=b".
            const char* eq = v ? std::strchr(v, '=') : nullptr;
            if (!eq)
                return Usage("--set takes FIELD=VALUE");
            const OptionField* field = FindOptionField(std::string(v, eq));
            if (!field)
                return Usage((std::string("no option field ") + std::string(v, eq)).c_str());
            if (!SetFieldValue(Opt, *field, eq + 1))
                return Usage((std::string("the value does not fit ") + field->Name).c_str());
        } else if (arg == "--attributes") {
            report.Attributes = true;
        } else if (arg == "--capture") {
            report.Capture = true;
            // --capture turns on both the report section and the session's own buffer.
            settings.Capture = ReplayCapture::Buffer;
        } else if (arg == "--capture-size") {
            const char* v = value();
            if (!v || !Number(v, 1, 1 << 20, n))
                return Usage("--capture-size takes a size in KB");
            // The size is given in KB, up to 1 << 20, so at most 1073741824 bytes.
            settings.CaptureSize = static_cast<std::size_t>(n) * 1024;
        } else if (arg == "--raw") {
            report.Raw = true;
        } else if (arg == "--codepage") {
            const char* v = value();
            // The range test is followed by a check for the only two accepted pages.
            if (!v || !Number(v, 437, 850, n) || (n != 437 && n != 850))
                return Usage("--codepage takes 437 or 850");
            report.CodePage = n;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage(("unknown option " + arg).c_str());
        } else if (!path) {
            path = argv[i];
        } else {
            return Usage("only one file can be replayed");
        }
    }
    if (!path)
        return Usage("no file given");

    std::FILE* in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "yax-replay: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    ReplaySession session(settings);
    std::vector<char> block(64 * 1024);
    std::size_t got;
    // The file is read in 64 KiB blocks, and the block is reused because Feed does not keep the
    // data. With --direct, each block is cut into chunks of its own, so chunk boundaries restart
    // at every block.
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0)
        session.Feed(block.data(), got);
    // The error state is taken before fclose. Standard input is never closed.
    bool failed = std::ferror(in) != 0;
    if (in != stdin)
        std::fclose(in);
    if (failed) {
        std::fprintf(stderr, "yax-replay: cannot read %s\n", path);
        return 1;
    }
    // The raw report may hold NUL bytes (cells that show byte 0): it is written whole.
    const std::string text = session.Report(report);
    // fwrite with an explicit size writes past NUL bytes, where fputs would stop. The fflush
    // result is checked because a write error may only appear when the buffer is flushed.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "yax-replay: cannot write the report: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
