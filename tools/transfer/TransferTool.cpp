// yax-transfer's work: arguments, the line, the engine and the progress report.
#include "tools/transfer/TransferTool.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/LineSettings.h"
#include "serial/Port.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace yax {

namespace {

// The progress window of the tool: message lines and finished files as lines on the
// error stream, the percentage when it moves.
class StreamWindow : public TransferWindow {
public:
    explicit StreamWindow(std::FILE* err) : m_err(err) {}
    void Open(const std::string& title) override { std::fprintf(m_err, "%s\n", title.c_str()); }
    void SetText(int id, const std::string& text) override
    {
        if (id == kFieldName)
            m_name = text;
        // A message line that is filled (the newest message lands on the last line
        // it reached) is reported once.
        if (id >= kMessageLine0 && id < kMessageLine0 + kMessageLineCount && !text.empty()
            && id == kMessageLine0 + std::min(Transfer.MessageLines, kMessageLineCount - 1))
            std::fprintf(m_err, "  %s\n", text.c_str());
    }
    void SetSlider(int position) override
    {
        if (position != m_slider && position % 5 == 0)
            std::fprintf(m_err, "  %s: %d%%\n", m_name.c_str(), position * 2);
        m_slider = position;
    }
    void WaitForEnd(int) override {}
    void Close() override {}
    // The tool has no sound: the program ends as soon as the transfer does.
    bool Audible() const override { return false; }
    void FileDone(const std::string& line) override { std::fprintf(m_err, "%s\n", line.c_str()); }

private:
    std::FILE* m_err;
    std::string m_name;
    int m_slider = -1;
};

struct Arguments {
    bool Send = false;
    std::string Protocol, Device, Dir = ".", Exists;
    long Rate = 0;
    bool Verbose = false;
    std::vector<std::string> Files;
};

// The argument text, or an error message.
std::string Parse(const std::vector<std::string>& args, Arguments& a)
{
    if (args.empty())
        return "send or receive?";
    if (args[0] == "send")
        a.Send = true;
    else if (args[0] != "receive")
        return "unknown action " + args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--protocol") {
            if (!value(a.Protocol))
                return "--protocol needs a name";
        } else if (arg == "--device") {
            if (!value(a.Device))
                return "--device needs a path";
        } else if (arg == "--dir") {
            if (!value(a.Dir))
                return "--dir needs a directory";
        } else if (arg == "--exists") {
            if (!value(a.Exists))
                return "--exists needs a policy";
        } else if (arg == "--rate") {
            if (!value(text))
                return "--rate needs a number";
            char* end = nullptr;
            a.Rate = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || a.Rate <= 0 || a.Rate > 1000000000)
                return "bad rate " + text;
        } else if (arg == "--verbose" || arg == "-v") {
            a.Verbose = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return "unknown option " + arg;
        } else {
            a.Files.push_back(arg);
        }
    }
    if (a.Protocol.empty())
        return "--protocol is missing";
    if (a.Device.empty())
        return "--device is missing";
    if (a.Send && a.Files.empty())
        return "no files to send";
    static const char* const kPolicies[] = {"ask", "rename", "resume", "skip", "overwrite"};
    if (!a.Exists.empty()) {
        bool known = false;
        for (const char* p : kPolicies)
            known = known || a.Exists == p;
        if (!known)
            return "unknown --exists policy " + a.Exists;
    }
    return {};
}

int Policy(const std::string& name)
{
    static const char* const kPolicies[] = {"ask", "rename", "resume", "skip", "overwrite"};
    for (int i = 0; i < 5; ++i)
        if (name == kPolicies[i])
            return i;
    return 0;
}

std::string EngineNames()
{
    std::string names;
    for (const TransferEngine* e : TransferEngines())
        names += std::string(names.empty() ? "" : ", ") + e->Name;
    return names.empty() ? "none" : names;
}

} // namespace

std::string TransferToolUsage()
{
    return "usage: yax-transfer send|receive --protocol NAME --device PATH [--rate N] [--dir DIR]\n"
           "                    [--exists ask|rename|resume|skip|overwrite] [--verbose] [FILE...]\n"
           "--rate: the line's bit rate (default: the rate the device runs at now)\n"
           "protocols: " + EngineNames() + "\n";
}

int RunTransferTool(const std::vector<std::string>& args, std::FILE* err)
{
    Arguments a;
    if (std::string problem = Parse(args, a); !problem.empty()) {
        std::fprintf(err, "yax-transfer: %s\n%s", problem.c_str(), TransferToolUsage().c_str());
        return 2;
    }
    const TransferEngine* engine = FindEngineByName(a.Protocol);
    if (!engine) {
        std::fprintf(err, "yax-transfer: unknown protocol %s (known: %s)\n", a.Protocol.c_str(), EngineNames().c_str());
        return 2;
    }
    const std::string invocation = a.Send ? engine->SendInvocation : engine->ReceiveInvocation;
    const bool single = invocation == "rx" || invocation == "sx";
    if (!engine->Direct && single && a.Files.size() != 1) {
        std::fprintf(err, "yax-transfer: %s moves exactly one file\n", a.Protocol.c_str());
        return 2;
    }

    OptionsReset(Opt);
    Startup.DeviceName = a.Device;
    // Nobody is there to answer a question: the first answer is taken, unless a policy
    // was chosen.
    Startup.Unattended = true;
    if (a.Verbose)
        Startup.DebugFlags |= kDebugTransferVerbose;
    if (!a.Exists.empty())
        Opt.FileExists = Policy(a.Exists);
    std::string dir = a.Dir.empty() ? "." : a.Dir;
    std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", dir.c_str());
    if (PortOpen() != 0)
        return 1;
    // Without --rate the line keeps the rate it runs at, and the engines pace by that;
    // a device that reports none (a pseudo-terminal made without one) is not paced.
    Opt.Baud = static_cast<int32_t>(a.Rate > 0 ? a.Rate : std::clamp<long>(GrantedRate(PortFd()), 0, 1000000000));
    Opt.XonXoff = 0;
    PortSetParams("0-8N1");

    StreamWindow window(err);
    InstallTransferWindow(&window);
    int result;
    if (engine->Direct) {
        result = engine->Direct(a.Send, a.Files, dir);
    } else {
        std::string flags = std::string("-b") + engine->ExtraFlags + (a.Verbose ? "v" : "");
        std::vector<std::string> argv = {invocation, flags};
        PortSuspend();
        if (a.Send) {
            argv.insert(argv.end(), a.Files.begin(), a.Files.end());
            result = SendMain(argv);
        } else {
            if (dir.back() != '/')
                dir += '/';
            argv.push_back(single ? dir + a.Files[0] : dir);
            result = ReceiveMain(argv);
        }
        PortResume();
    }
    InstallTransferWindow(nullptr);
    PortClose();
    return result == 0 ? 0 : 1;
}

} // namespace yax
