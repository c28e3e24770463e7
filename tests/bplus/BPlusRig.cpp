#include "tests/bplus/BPlusRig.h"

#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "plugins/bplus/BPlusEntry.h"
#include "serial/DeviceNames.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace yax::test {

namespace {

BPlusRig* g_rig = nullptr;

void ShowChar(int ch) { g_rig->Shown += static_cast<char>(ch); }
int ShowText(const char* text, int len)
{
    g_rig->Shown += len < 0 ? std::string(text) : std::string(text, static_cast<size_t>(len));
    return 0;
}
int ByteReady() { return PortByteReady() ? 1 : 0; }
int GetByte() { return PortGetByte(); }
int GetByteWait(int tenths) { return PortGetByteWait(tenths); }
int PutByte(int ch)
{
    PortPutByte(ch);
    return 0;
}
int Write(const char* data, int len) { return PortWrite(data, len); }
int Unget(const char* data, int n)
{
    PortUnget(reinterpret_cast<const uint8_t*>(data), n);
    return 0;
}
int SendBreak()
{
    PortSendBreak();
    return 0;
}
int MsgBox(const char*) { return 0; }
PipStream FileOpen(const char* name, const char* mode, int32_t) { return std::fopen(name, mode); }
int FileClose(PipStream s) { return std::fclose(static_cast<FILE*>(s)); }
int FileSeek(PipStream s, int32_t off, int whence) { return std::fseek(static_cast<FILE*>(s), off, whence); }
int32_t FileTell(PipStream s) { return static_cast<int32_t>(std::ftell(static_cast<FILE*>(s))); }
uint32_t FileWrite(const void* b, uint32_t size, uint32_t count, PipStream s)
{
    return static_cast<uint32_t>(std::fwrite(b, size, count, static_cast<FILE*>(s)));
}
uint32_t FileRead(void* b, uint32_t size, uint32_t count, PipStream s)
{
    return static_cast<uint32_t>(std::fread(b, size, count, static_cast<FILE*>(s)));
}
int FileGetByte(PipStream s) { return std::fgetc(static_cast<FILE*>(s)); }
int Pump()
{
    if (g_rig->OnPump)
        g_rig->OnPump();
    return 0;
}
int SetLineParams(const char* p)
{
    PortSetParams(p);
    return 0;
}
int GetLineParams(char* buffer)
{
    const std::string s = PortParamString();
    std::snprintf(buffer, 16, "%s", s.c_str());
    return 0;
}
int ProfileRead(const char* app, const char* key, void* buffer, int size)
{
    auto it = g_rig->Profile.find(std::string(app) + "/" + key);
    if (it == g_rig->Profile.end())
        return -1;
    const int n = std::min(size, static_cast<int>(it->second.size()));
    std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
    return n;
}
int ProfileWrite(const char* app, const char* key, const void* data, int size)
{
    auto* p = static_cast<const uint8_t*>(data);
    g_rig->Profile[std::string(app) + "/" + key].assign(p, p + size);
    return 0;
}
void Tone(int, int) {}

} // namespace

std::string RandomData(size_t n, unsigned seed)
{
    std::mt19937 r(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(r() & 0xFF);
    return s;
}

BPlusRig::BPlusRig()
{
    g_rig = this;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
        ADD_FAILURE() << "openpty failed";
    m_slave = name;
    // The rig keeps the slave open so the line never hangs up between opens.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);

    OptionsReset(Opt);
    Startup = StartupSettings{};
    Startup.DeviceName = m_slave;
    DeviceDirectory = "/dev";
    setenv("YAX_LOCKDIR", m_lock.Path().c_str(), 1);
    TransferActive = false;
    CaptureResize();
    CaptureClear();
    if (PortOpen() != 0)
        ADD_FAILURE() << "the port driver could not open " << m_slave;
    PortApplySettings();

    Host.version = PIP_VERSION;
    Host.anchor = nullptr;
    Host.baud = static_cast<int32_t>(Opt.Baud);
    std::snprintf(Host.uploadPath, sizeof Host.uploadPath, "%s", m_up.Path().c_str());
    std::snprintf(Host.downloadPath, sizeof Host.downloadPath, "%s", m_down.Path().c_str());
    Host.showChar = ShowChar;
    Host.showText = ShowText;
    Host.byteReady = ByteReady;
    Host.getByte = GetByte;
    Host.getByteWait = GetByteWait;
    Host.putByte = PutByte;
    Host.write = Write;
    Host.unget = Unget;
    Host.sendBreak = SendBreak;
    Host.msgError = MsgBox;
    Host.msgInfo = MsgBox;
    Host.fileOpen = FileOpen;
    Host.fileClose = FileClose;
    Host.fileSeek = FileSeek;
    Host.fileTell = FileTell;
    Host.fileWrite = FileWrite;
    Host.fileRead = FileRead;
    Host.fileGetByte = FileGetByte;
    Host.pumpMessages = Pump;
    Host.setLineParams = SetLineParams;
    Host.getLineParams = GetLineParams;
    Host.profileRead = ProfileRead;
    Host.profileWrite = ProfileWrite;
    Host.tone = Tone;
    bplus::TheEngine().SetViewFactory(nullptr);
    bplus::TheEngine().ResetForEnq();
}

BPlusRig::~BPlusRig()
{
    PortClose();
    unsetenv("YAX_LOCKDIR");
    if (m_master >= 0)
        ::close(m_master);
    g_rig = nullptr;
}

void BPlusRig::SetProfileSettings(int timeout, int attempts, int disableEnq, int disableMessage)
{
    const int32_t v[4] = {timeout, attempts, disableEnq, disableMessage};
    auto* p = reinterpret_cast<const uint8_t*>(v);
    Profile[std::string(bplus::kProfileApp) + "/" + bplus::kProfileKey].assign(p, p + sizeof v);
}

SimResult BPlusRig::Run(const std::vector<std::string>& args, int timeoutMs)
{
    SimResult result;
    if (bplus::Intro(&Host, &Self) != 0) {
        ADD_FAILURE() << "pipIntro refused the host";
        return result;
    }
    int err[2];
    if (::pipe(err) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(m_master, 0);
        ::dup2(m_master, 1);
        ::dup2(err[1], 2);
        ::close(err[0]);
        if (::chdir(m_sim.Path().c_str()) != 0)
            ::_exit(2);
        std::vector<char*> argv;
        std::string prog = YAX_BPLUS_HOST;
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);

    // The terminal: bytes outside an exchange are text, unless they end a trigger.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = -1;
    bool ended = false;
    int previous = -1;
    auto collect = [&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
            result.Output.append(buf, static_cast<size_t>(n));
    };
    while (!ended) {
        collect();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        const int b = PortGetByteWait(1);
        if (b == kNoByte)
            continue;
        const bool enq = b == 0x05 && Self.uploadTrigger[0] == 0x05;
        const bool leadIn = previous == 0x10 && b == 'B' && Self.downloadTrigger[0] == 0x10;
        if ((enq || leadIn) && Starts < MaxStarts) {
            if (leadIn && !TerminalText.empty())
                TerminalText.pop_back();
            ++Starts;
            if (bplus::Init(&Host, &Self) == 0) {
                if (enq)
                    bplus::Send(&Host, &Self);
                else
                    bplus::Receive(&Host, &Self);
            }
            bplus::Cleanup(&Host, &Self);
            previous = -1;
            continue;
        }
        TerminalText += static_cast<char>(b);
        previous = b;
    }
    collect();
    ::close(err[0]);
    if (ended)
        result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace yax::test
