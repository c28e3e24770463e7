// The terminal's side of the tap queue.
#include "taps/TapQueue.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "options/Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace yax {

namespace {

// A tap that has this much waiting is not reading any more: it is let go rather than
// letting the program's memory grow.
constexpr std::size_t kMaxQueued = 64u << 20;

// One tap connection, shared by the transfer side (TapNotify, TapDisconnect), its writer thread
// (Deliver) and TapDrain. Packets, Queued and the three flags are changed only under Lock. Wake is
// signalled for a new packet, Closing, the end of each send and Finished.
struct Connection {
    int Fd = -1;
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::string> Packets;
    // Bytes pushed but not yet delivered, including the packet being sent. TapNotify checks it
    // against kMaxQueued.
    std::size_t Queued = 0;
    bool Sending = false;   // a packet is on its way
    bool Closing = false;   // no more packets come; close once delivered
    bool Finished = false;  // delivered everything (or gave up) and closed
};

// active and all have no lock, so TapConnect, TapNotify, TapDisconnect and TapDrain must be called
// from one thread.
std::vector<std::shared_ptr<Connection>> active;
// Held weakly, so a Connection is freed once active has dropped it and its writer has returned.
// Reap removes expired and finished entries.
std::vector<std::weak_ptr<Connection>> all;   // for TapDrain

// The writer: delivers the packets in order, blocking only itself.
void Deliver(std::shared_ptr<Connection> c)
{
    // The wait ends when there is a packet or Closing is set. Packets still queued are sent even
    // after Closing, and the loop stops only when the queue is empty and Closing holds. The lock
    // is released around send, so TapNotify can keep queueing while a slow tap blocks only this
    // thread.
    std::unique_lock<std::mutex> lock(c->Lock);
    for (;;) {
        c->Wake.wait(lock, [&] { return !c->Packets.empty() || c->Closing; });
        if (c->Packets.empty())
            break;
        std::string packet = std::move(c->Packets.front());
        c->Packets.pop_front();
        // Sending covers the gap between taking the packet off the queue and delivering it, so
        // TapDrain does not treat an empty queue as done while a send is in progress.
        c->Sending = true;
        lock.unlock();
        ssize_t n;
        do {
            // MSG_NOSIGNAL makes a vanished tap produce an error return instead of SIGPIPE.
            n = ::send(c->Fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        lock.lock();
        c->Sending = false;
        c->Wake.notify_all();
        // TapNotify may reset Queued to 0 while this packet is in flight, so the subtraction is
        // clamped at zero.
        c->Queued -= std::min(c->Queued, packet.size());
        if (n < 0) {
            // The tap went away: what it did not take is of no use to anybody.
            c->Packets.clear();
            c->Queued = 0;
            break;
        }
    }
    ::close(c->Fd);
    c->Fd = -1;
    c->Finished = true;
    c->Wake.notify_all();
}

int ConnectTo(const std::string& path)
{
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking, so connecting does not wait when a listener's backlog is full. A socket file
    // with no listener fails too.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Attach(const std::string& path)
{
    int fd = ConnectTo(path);
    if (fd < 0)
        return false;
    // Connected: the writer thread blocks on this descriptor, so it is made blocking.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    // The detached writer holds its own shared_ptr, so the Connection lives until Deliver returns,
    // even after active and all let it go.
    auto c = std::make_shared<Connection>();
    c->Fd = fd;
    active.push_back(c);
    all.push_back(c);
    std::thread(Deliver, c).detach();
    return true;
}

// Called from TapConnect, so all does not grow with every file transferred.
void Reap()
{
    all.erase(std::remove_if(all.begin(), all.end(), [](const std::weak_ptr<Connection>& w) {
                  auto c = w.lock();
                  if (!c)
                      return true;
                  std::lock_guard<std::mutex> lock(c->Lock);
                  return c->Finished;
              }),
              all.end());
}

bool ExecutableFile(const std::string& path)
{
    struct stat st{};
    // stat follows symbolic links. The target must be a regular file that this process may
    // execute.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program beside this one, else on PATH; empty when there is none.
std::string FindTapProgram(const std::string& name)
{
    char self[4096];
    // The running program's own path. readlink does not add a terminating zero, so the length n is
    // used. The directory part keeps its trailing slash.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, static_cast<std::size_t>(n));
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        if (ExecutableFile(dir + name))
            return dir + name;
    }
    const char* path = std::getenv("PATH");
    // PATH is split at colons. Empty entries are skipped, not taken as the current directory.
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty())
            continue;
        if (ExecutableFile(dir + "/" + name))
            return dir + "/" + name;
    }
    return {};
}

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// "tap_<ext>" for the file's extension (the base name's last "."), else "tap_all".
bool StartTapProgram(const std::string& fileName)
{
    // Without a slash, find_last_of gives npos and npos + 1 is 0, so the whole name is the base.
    // "dl/photo.GIF" gives the extension "gif" and tries "tap_gif", then "tap_all".
    std::string base = fileName.substr(fileName.find_last_of('/') + 1);
    std::size_t dot = base.find_last_of('.');
    // A name without an extension, or one ending in a dot, starts no program at all.
    if (dot == std::string::npos || dot + 1 >= base.size())
        return false;
    std::string ext = Lower(base.substr(dot + 1));
    // The extension may hold only letters, digits, underscore and hyphen, so the program name
    // built from it cannot contain a slash.
    if (ext.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos)
        return false;
    for (const std::string& name : {"tap_" + ext, std::string("tap_all")}) {
        std::string program = FindTapProgram(name);
        if (program.empty())
            continue;
        ProgramRun run;
        run.Program = program;
        run.Title = name;
        // The first program the desktop starts ends the search. If tap_<ext> is missing or fails
        // to start, tap_all is tried.
        if (TheDesktop().RunProgram(run, false))
            return true;
    }
    return false;
}

bool OwnPrivateDirectory(const std::string& dir)
{
    struct stat st{};
    // lstat makes a symbolic link in place of the directory fail. The directory must belong to the
    // real user id and grant nothing to group or others.
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

bool MakePrivateDirectory(const std::string& dir, bool create)
{
    // An existing directory (EEXIST) is accepted only if it passes the ownership check. With
    // create false, nothing is made and only the check runs.
    if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return OwnPrivateDirectory(dir);
}

} // namespace

std::string TapDirectory(bool create)
{
    std::string base;
    // Only an absolute runtime directory is used.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        base = runtime;
    } else {
        // Without a runtime directory a private one below /tmp stands in; one that
        // another user made (or that others may enter) is not used.
        base = "/tmp/yax-" + std::to_string(::getuid());
        // For user id 1000 this is /tmp/yax-1000.
        if (!MakePrivateDirectory(base, create))
            return {};
    }
    const std::string yax = base + "/YAX";
    const std::string dir = yax + "/TRANSFER.TAP";
    // Each level is checked in turn. When create is false, any level that is missing gives an
    // empty result.
    if (!MakePrivateDirectory(yax, create) || !MakePrivateDirectory(dir, create))
        return {};
    return dir;
}

std::string TapSocketPath(int i)
{
    std::string dir = TapDirectory(false);
    if (dir.empty() || i < 0 || i >= kTapSockets)
        return {};
    return dir + "/" + static_cast<char>('A' + i);
}

std::string TapOpenRecord(const std::string& name, long size)
{
    char digits[32];
    // At least seven digits with leading zeros: 1234 gives "0001234", while 12345678 keeps all
    // eight digits. The zero bytes are appended one at a time, since std::string keeps them.
    std::snprintf(digits, sizeof digits, "%07ld", size);
    std::string record = name;
    record += '\0';
    record += digits;
    record += '\0';
    return record;
}

TapHello MakeTapHello()
{
    // Value-initialised, so strncpy with size - 1 leaves the texts zero-terminated and their
    // unused bytes zero.
    TapHello hello{};
    hello.Terminal = static_cast<uint32_t>(::getpid());
    std::strncpy(hello.Product, "YAX", sizeof hello.Product - 1);
    std::strncpy(hello.Version, "1.32", sizeof hello.Version - 1);
    return hello;
}

int TapConnect(const std::string& fileName)
{
    // The previous file's taps are let go first. Their writer threads still finish delivering on
    // their own.
    TapDisconnect();
    Reap();
    const std::string dir = TapDirectory(false);
    for (int i = 0; i < kTapSockets && !dir.empty(); ++i)
        Attach(dir + "/" + static_cast<char>('A' + i));
    // A program is started only when no tap answered and the option is set. Up to 100 tries of 100
    // ms each follow. Only socket A is tried, because a tap started while none listens takes the
    // first free letter.
    if (active.empty() && Opt.StartTaps && StartTapProgram(fileName)) {
        // The started tap needs a moment to make its socket; about ten seconds are
        // given, the windows kept alive meanwhile.
        for (int wait = 0; wait < 100 && active.empty(); ++wait) {
            const std::string path = TapSocketPath(0);
            if (!path.empty() && Attach(path))
                break;
            Sleep(100);
            TheDesktop().PumpMessages();
        }
    }
    const TapHello hello = MakeTapHello();
    // The hello goes first to every connected tap. With none, TapNotify does nothing and 0 is
    // returned.
    TapNotify(&hello, sizeof hello, kTapHello);
    return static_cast<int>(active.size());
}

void TapNotify(const void* bytes, int64_t length, uint32_t code, int64_t value)
{
    if (active.empty())
        return;
    TapPacketHeader header{};
    header.Code = code;
    header.Length = length;
    // Value is used only by get-byte. A seek passes its offset in Length and carries no bytes.
    header.Value = code == kTapGetByte ? value : 0;
    std::string packet(reinterpret_cast<const char*>(&header), sizeof header);
    if (bytes && length > 0 && code != kTapSeek && code != kTapGetByte)
        packet.append(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    for (auto it = active.begin(); it != active.end();) {
        Connection& c = **it;
        std::lock_guard<std::mutex> lock(c.Lock);
        // A finished connection, or one whose backlog would exceed kMaxQueued (64 MiB), is
        // dropped. Its queue is cleared, Closing lets its writer close once the packet in flight
        // is done, and it leaves active.
        if (c.Finished || c.Queued + packet.size() > kMaxQueued) {
            // Gone, or too far behind: let it go.
            c.Packets.clear();
            c.Queued = 0;
            c.Closing = true;
            c.Wake.notify_all();
            it = active.erase(it);
            continue;
        }
        // Each connection gets its own copy of the packet.
        c.Packets.push_back(packet);
        c.Queued += packet.size();
        c.Wake.notify_all();
        ++it;
    }
}

void TapDisconnect()
{
    for (auto& c : active) {
        std::lock_guard<std::mutex> lock(c->Lock);
        // Queues are not cleared here, so each writer still delivers what it holds before it
        // closes.
        c->Closing = true;
        c->Wake.notify_all();
    }
    active.clear();
}

bool TapDrain(int ms)
{
    // One deadline covers every connection. They are waited for in turn, each until it is finished
    // or idle (empty queue, nothing in flight), and the first timeout returns false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (const auto& w : all) {
        auto c = w.lock();
        if (!c)
            continue;
        std::unique_lock<std::mutex> lock(c->Lock);
        if (!c->Wake.wait_until(lock, until, [&] { return c->Finished || (c->Packets.empty() && !c->Sending); }))
            return false;
    }
    return true;
}

} // namespace yax
