#include "transfer/engines/DescriptorHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace yax {

namespace {

using Clock = std::chrono::steady_clock;

// Output collects up to this much before it is written unasked (see DrainOutput).
constexpr std::size_t kOutputHold = 16384;

// A received name is used only when it stays inside the download directory: no
// absolute path, no "..", no empty or "." parts, no control characters.
bool SafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

DescriptorHost::DescriptorHost(int fd, long baud, std::string downloadDir)
    : m_fd(fd), m_baud(baud), m_dir(std::move(downloadDir))
{
    m_out.reserve(kOutputHold);
    m_in.reserve(4096);
    m_lineFreeAt = Clock::now();
}

DescriptorHost::~DescriptorHost()
{
    if (m_inFd >= 0)
        ::close(m_inFd);
    if (m_outFd >= 0)
        ::close(m_outFd);
}

void DescriptorHost::Unget(const std::string& bytes)
{
    m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(m_inPos));
    m_inPos = 0;
    m_in.insert(m_in.begin(), bytes.begin(), bytes.end());
}

// ---- Line.

void DescriptorHost::SendLine(uint8_t byte)
{
    m_out.push_back(byte);
    if (m_out.size() >= kOutputHold)
        FlushMo();
}

void DescriptorHost::SendBytes(const uint8_t* bytes, int n)
{
    if (n <= 0)
        return;
    m_out.insert(m_out.end(), bytes, bytes + n);
    if (m_out.size() >= kOutputHold)
        FlushMo();
}

void DescriptorHost::FlushMo()
{
    std::size_t done = 0;
    // A line that takes nothing for 10 s (held back for good) is treated as gone.
    auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (done < m_out.size()) {
        const ssize_t n = ::write(m_fd, m_out.data() + done, m_out.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            giveUp = Clock::now() + std::chrono::seconds(10);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && Clock::now() < giveUp) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        break;  // the line is gone; reads will time out and the engine gives up
    }
    if (m_baud > 0) {
        const auto now = Clock::now();
        if (m_lineFreeAt < now)
            m_lineFreeAt = now;
        m_lineFreeAt += std::chrono::microseconds(static_cast<long long>(done) * 10'000'000LL / m_baud);
    }
    m_bytesOut += static_cast<long long>(done);
    m_out.clear();
}

void DescriptorHost::DrainOutput(int bytes)
{
    // Nothing to wait for costs no system call: the output is written in larger pieces.
    long long ahead = static_cast<long long>(m_out.size());
    if (m_baud > 0) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(m_lineFreeAt - Clock::now()).count();
        if (us > 0)
            ahead += us * m_baud / 10'000'000LL;
    }
    if (ahead <= bytes)
        return;
    FlushMo();
    for (int rounds = 0; rounds < 1000; ++rounds) {
        int queued = 0;
        if (m_trustOutQueue && ::ioctl(m_fd, TIOCOUTQ, &queued) != 0)
            queued = 0;
        // A device whose reported queue does not move for a while is not believed
        // again (a pseudo-terminal can report bytes that never leave).
        if (queued > 0 && queued == m_lastOutQueue) {
            if (++m_outQueueStuck > 50) {
                m_trustOutQueue = false;
                queued = 0;
            }
        } else {
            m_outQueueStuck = 0;
        }
        m_lastOutQueue = queued;
        if (m_baud > 0) {
            const auto ahead = std::chrono::duration_cast<std::chrono::microseconds>(m_lineFreeAt - Clock::now());
            if (ahead.count() > 0)
                queued = std::max<int>(queued, static_cast<int>(ahead.count() * m_baud / 10'000'000LL));
        }
        if (queued <= bytes)
            return;
        // Data waiting in the other direction needs the sender's attention first.
        if (InCount() > 0)
            return;
        const long baud = m_baud > 0 ? m_baud : 115200;
        const long us = std::max<long>((queued - bytes) * 10'000'000L / baud, 200);
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<long>(us, 20000)));
    }
}

bool DescriptorHost::Fill(int timeoutMs)
{
    if (m_inPos >= m_in.size()) {
        m_in.clear();
        m_inPos = 0;
    }
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0)
        return false;
    uint8_t buf[4096];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n <= 0) {
        // Hang-up or an error: behave as a silent line, without spinning.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 100)));
        return false;
    }
    m_in.insert(m_in.end(), buf, buf + n);
    return true;
}

int DescriptorHost::ReadLine(int tenths)
{
    // Nothing the peer may be waiting for stays behind while this side waits.
    if (!m_out.empty())
        FlushMo();
    if (m_inPos < m_in.size())
        return m_in[m_inPos++];
    const auto deadline = Clock::now() + std::chrono::milliseconds(tenths * 100);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (Fill(static_cast<int>(std::max<long long>(left, 0))))
            return m_in[m_inPos++];
        if (left <= 0)
            return kLineTimeout;
    }
}

int DescriptorHost::PeekInput(const uint8_t*& data)
{
    if (m_inPos >= m_in.size() && !Fill(0))
        return 0;
    data = m_in.data() + m_inPos;
    return static_cast<int>(m_in.size() - m_inPos);
}

void DescriptorHost::TakeInput(int n)
{
    m_inPos = std::min(m_in.size(), m_inPos + static_cast<std::size_t>(std::max(n, 0)));
}

int DescriptorHost::InCount()
{
    if (m_inPos < m_in.size())
        return static_cast<int>(m_in.size() - m_inPos);
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0)
        waiting = 0;
    return static_cast<int>(m_in.size() - m_inPos) + waiting;
}

void DescriptorHost::PurgeLine()
{
    m_in.clear();
    m_inPos = 0;
    while (Fill(0))
        m_in.clear(), m_inPos = 0;
}

void DescriptorHost::SendBreak()
{
    FlushMo();
    ::tcsendbreak(m_fd, 0);
}

void DescriptorHost::Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- Messages and progress.

void DescriptorHost::Message(const char* text)
{
    m_messages.emplace_back(text);
    if (m_messages.size() > 2000)
        m_messages.erase(m_messages.begin(), m_messages.begin() + 1000);
    if (OnMessage)
        OnMessage(m_messages.back());
}

void DescriptorHost::Progress(EngineProgress kind, long value, const char*)
{
    if (kind == EngineProgress::Position || kind == EngineProgress::Done)
        m_lastPosition = value;
    if (kind == EngineProgress::Position && OnProgress)
        OnProgress(value);
}

// ---- Files.

void DescriptorHost::NoteFileError(const std::string& name, int err)
{
    const std::string text = name + ": " + std::strerror(err);
    if (m_fileError.empty())
        m_fileError = text;
    Message(("\033e" + text).c_str());
}

long DescriptorHost::SendFileSize(const std::string& name)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

long DescriptorHost::OpenSend(const std::string& name)
{
    CloseSend();
    m_inFd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_inFd < 0) {
        NoteFileError(name, errno);
        return -1;
    }
    struct stat st;
    ::fstat(m_inFd, &st);
    return static_cast<long>(st.st_size);
}

int DescriptorHost::ReadSend(uint8_t* buf, int n)
{
    if (m_inFd < 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(m_inFd, buf, static_cast<std::size_t>(n));
        if (got >= 0)
            return static_cast<int>(got);
        if (errno != EINTR) {
            NoteFileError("read", errno);
            return -1;
        }
    }
}

int DescriptorHost::SeekSend(long position)
{
    if (m_inFd < 0 || ::lseek(m_inFd, position, SEEK_SET) < 0)
        return -1;
    return 0;
}

void DescriptorHost::CloseSend()
{
    if (m_inFd >= 0)
        ::close(m_inFd);
    m_inFd = -1;
}

int DescriptorHost::OpenOutput(const std::string& path, bool append)
{
    // Parent folders named by the sender are made inside the download directory.
    for (std::size_t slash = path.find('/', m_dir.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            NoteFileError(dir, errno);
            return -1;
        }
    }
    m_outFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (m_outFd < 0) {
        NoteFileError(path, errno);
        return -1;
    }
    m_outName = path;
    return 0;
}

int DescriptorHost::OpenReceived(const uint8_t* block, int length, const ReceivedFileContext& context)
{
    m_resumePosition = 0;
    m_expected = 2000000000L;
    const auto* text = reinterpret_cast<const char*>(block);
    const std::size_t nameLen = strnlen(text, static_cast<std::size_t>(length));
    const std::string name(text, nameLen);
    if (nameLen + 1 < static_cast<std::size_t>(length)) {
        const std::string rest(text + nameLen + 1, strnlen(text + nameLen + 1, length - nameLen - 1));
        const long size = std::strtol(rest.c_str(), nullptr, 10);
        if (size > 0)
            m_expected = size;
    }
    if (!SafeRelativeName(name)) {
        Message(("\033eRefused name " + std::string(name.size() > 60 ? name.substr(0, 60) : name)).c_str());
        return -1;
    }
    std::string path = m_dir + "/" + name;
    bool append = false;
    if (Exists(path)) {
        switch (IfExists) {
        case Existing::Overwrite: break;
        case Existing::Skip: return -1;
        case Existing::Resume: append = !context.YmodemOnly; break;
        case Existing::NewName: {
            int i = 1;
            while (i < 100 && Exists(path + "." + std::to_string(i)))
                ++i;
            if (i == 100)
                return -1;
            path += "." + std::to_string(i);
            break;
        }
        }
    }
    if (OpenOutput(path, append) != 0)
        return -1;
    if (append) {
        struct stat st;
        if (::fstat(m_outFd, &st) == 0)
            m_resumePosition = static_cast<long>(st.st_size);
    }
    return 0;
}

int DescriptorHost::OpenReceivedXmodem(const std::string& name)
{
    m_resumePosition = 0;
    m_expected = 2000000000L;
    const std::string path = !name.empty() && name[0] == '/' ? name : m_dir + "/" + name;
    return OpenOutput(path, false);
}

int DescriptorHost::WriteReceived(const uint8_t* data, int n)
{
    int done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_outFd, data + done, static_cast<std::size_t>(n - done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            NoteFileError(m_outName, errno);
            return -1;
        }
        done += static_cast<int>(w);
    }
    return 0;
}

int DescriptorHost::CloseReceived()
{
    if (m_outFd < 0)
        return 0;
    const int r = ::close(m_outFd);
    m_outFd = -1;
    if (r != 0) {
        NoteFileError(m_outName, errno);
        return -1;
    }
    m_received.push_back(m_outName);
    return 0;
}

} // namespace yax
