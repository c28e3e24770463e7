// The test protocol: the engine over the line layer and the peer over a descriptor.
#include "tests/transfer/TestEngine.h"

#include "transfer/LineLayer.h"
#include "transfer/ReceivedFile.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"
#include "transfer/XferFile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace yax::test {

namespace {

constexpr int CAN = 0x18;
constexpr int kBlock = 1024;

uint8_t Sum(const uint8_t* p, std::size_t n)
{
    unsigned s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += p[i];
    return static_cast<uint8_t>(s);
}

// ---- Engine side.

void SendFrame(char type, const uint8_t* payload, std::size_t n)
{
    sendline(type);
    sendline(static_cast<int>(n >> 8));
    sendline(static_cast<int>(n & 0xFF));
    SendLineBytes(payload, static_cast<int>(n));
    sendline(Sum(payload, n));
    flushmo();
}

// The answer to a frame: the character, TIMEOUT, or -1 for a cancel.
int Answer(int tenths)
{
    int cans = 0;
    for (;;) {
        int c = readline(tenths);
        if (c == CAN) {
            if (++cans >= 2)
                return -1;
            continue;
        }
        return c;
    }
}

// Reads a frame's body after its type. false on a time-out or a bad sum.
bool ReadBody(std::vector<uint8_t>& payload)
{
    int hi = readline(10), lo = readline(10);
    if (hi < 0 || lo < 0)
        return false;
    const std::size_t n = static_cast<std::size_t>(hi) << 8 | static_cast<std::size_t>(lo);
    if (n > kBlock + 512)
        return false;
    payload.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        int c = readline(10);
        if (c < 0)
            return false;
        payload[i] = static_cast<uint8_t>(c);
    }
    int sum = readline(10);
    return sum >= 0 && sum == Sum(payload.data(), n);
}

int EngineSend()
{
    int c;
    do {
        c = Answer(Transfer.ReceiveTimeout);
        if (c == TIMEOUT || c < 0) {
            ReportError("Timeout waiting for the receiver");
            return -1;
        }
    } while (c != 'R');

    std::array<uint8_t, kBlock> buffer{};
    int sent = 0;
    for (const std::string& name : Transfer.Files) {
        struct stat st{};
        if (::stat(name.c_str(), &st) != 0 || st.st_size <= 0) {
            ++Transfer.FilesNotOpened;
            continue;
        }
        std::FILE* file = XferOpen(name, "rb", 0);
        if (!file) {
            ++Transfer.FilesNotOpened;
            continue;
        }
        Transfer.Input = file;
        TransferProgress(PROGRESS_RESET, 0);
        TransferProgressName(name);
        TransferProgress(PROGRESS_SIZE, static_cast<long>(st.st_size));
        const std::string base = name.substr(name.find_last_of('/') + 1);
        std::string info = base + '\0' + std::to_string(st.st_size) + '\0';
        SendFrame('F', reinterpret_cast<const uint8_t*>(info.data()), info.size());
        c = Answer(Transfer.ReceiveTimeout);
        long position = 0;
        if (c == 'S') {
            XferClose(file);
            Transfer.Input = nullptr;
            continue;
        }
        if (c != 'P') {
            ReportError("Bad answer %d to the file", c);
            return -1;
        }
        for (int i = 0; i < 10; ++i) {
            int d = readline(10);
            if (d < '0' || d > '9')
                return -1;
            position = position * 10 + (d - '0');
        }
        if (position > 0)
            XferSeek(file, position, SEEK_SET);
        for (;;) {
            std::size_t n = XferRead(buffer.data(), 1, buffer.size(), file);
            if (n == 0)
                break;
            int tries = 0;
            do {
                SendFrame('D', buffer.data(), n);
                c = Answer(Transfer.ReceiveTimeout);
                if (c == 'N')
                    ReportError("NAK on frame");
            } while (c == 'N' && ++tries < 5);
            if (c != 'A') {
                ReportError(c < 0 ? "Receiver CANcelled" : "No answer to a frame");
                return -1;
            }
            position += static_cast<long>(n);
            TransferProgress(PROGRESS_POSITION, position);
        }
        SendFrame('E', nullptr, 0);
        if (Answer(Transfer.ReceiveTimeout) != 'A')
            return -1;
        TransferProgress(PROGRESS_DONE, position);
        XferClose(file);
        Transfer.Input = nullptr;
        ++sent;
    }
    SendFrame('Z', nullptr, 0);
    if (Answer(Transfer.ReceiveTimeout) != 'A')
        return -1;
    return 0;
}

int EngineReceive()
{
    Transfer.PathPrefix = Transfer.ReceivePath;
    Transfer.ResumeSupported = true;
    sendline('R');
    flushmo();
    std::vector<uint8_t> payload;
    long position = 0;
    for (;;) {
        int type = Answer(Transfer.ReceiveTimeout);
        if (type < 0 && type != TIMEOUT) {
            ReportError("Sender CANcelled");
            return -1;
        }
        if (type == TIMEOUT) {
            ReportError("TIMEOUT");
            return -1;
        }
        if (!ReadBody(payload)) {
            sendline('N');
            flushmo();
            continue;
        }
        switch (type) {
        case 'F': {
            if (OpenReceivedFile(payload.data(), payload.size()) != 0) {
                sendline('S');
                flushmo();
                break;
            }
            position = Transfer.ResumePosition;
            char digits[16];
            std::snprintf(digits, sizeof digits, "P%010ld", position);
            SendLineBytes(digits, 11);
            flushmo();
            break;
        }
        case 'D':
            if (WriteReceivedFile(payload.data(), payload.size()) != 0)
                return -1;
            position += static_cast<long>(payload.size());
            TransferProgress(PROGRESS_POSITION, position);
            sendline('A');
            flushmo();
            break;
        case 'E':
            if (CloseReceivedFile() != 0)
                return -1;
            TransferProgress(PROGRESS_DONE, position);
            sendline('A');
            flushmo();
            break;
        case 'Z':
            sendline('A');
            flushmo();
            return 0;
        default:
            ReportError("Bad frame %d", type);
            return -1;
        }
    }
}

} // namespace

void RegisterTestEngine()
{
    TransferEngine engine;
    engine.Name = "test";
    engine.SendInvocation = "st";
    engine.ReceiveInvocation = "rt";
    engine.Send = EngineSend;
    engine.Receive = EngineReceive;
    RegisterTransferEngine(engine);
}

void UnregisterTestEngine() { UnregisterTransferEngine("test"); }

// ---- Peer side.

int TestPeer::Get(int ms)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN))
        return -1;
    uint8_t c = 0;
    if (::read(m_fd, &c, 1) != 1)
        return -1;
    m_tail += static_cast<char>(c);
    if (m_tail.size() > 20)
        m_tail.erase(0, m_tail.size() - 20);
    return c;
}

bool TestPeer::CancelSeen() const
{
    return m_tail == std::string(10, '\x18') + std::string(10, '\b');
}

bool TestPeer::Put(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TestPeer::Frame(char type, const std::string& payload)
{
    std::string frame;
    frame += type;
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
    frame += payload;
    frame += static_cast<char>(Sum(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    return Put(frame);
}

char TestPeer::ReadFrame(std::string& payload, int ms)
{
    for (;;) {
        int c = Get(ms);
        if (c < 0)
            return 0;
        if (c == CAN) {
            if (++m_cans >= 2)
                return 'X';
            continue;
        }
        m_cans = 0;
        // Whatever else comes first (a "rz" for a waiting receiver, the cancel
        // sequence's backspaces) is passed over.
        if (c != 'F' && c != 'D' && c != 'E' && c != 'Z')
            continue;
        int hi = Get(1000), lo = Get(1000);
        if (hi < 0 || lo < 0)
            return 0;
        payload.clear();
        for (int i = 0; i < (hi << 8 | lo); ++i) {
            int d = Get(1000);
            if (d < 0)
                return 0;
            payload += static_cast<char>(d);
        }
        if (Get(1000) < 0)
            return 0;
        return static_cast<char>(c);
    }
}

PeerResult TestPeer::Receive(std::function<bool(const std::string&)> skip,
                             std::function<long(const std::string&)> resumeAt)
{
    PeerResult result;
    Put("R");
    std::string payload;
    for (;;) {
        char type = ReadFrame(payload, 5000);
        if (type == 'X') {
            result.Cancelled = true;
            return result;
        }
        if (type == 0) {
            result.Cancelled = CancelSeen();
            result.Error = "time-out";
            return result;
        }
        switch (type) {
        case 'F': {
            PeerFile file;
            file.Name = payload.substr(0, payload.find('\0'));
            if (skip && skip(file.Name)) {
                file.Skipped = true;
                result.Files.push_back(file);
                Put("S");
                break;
            }
            file.StartedAt = resumeAt ? resumeAt(file.Name) : 0;
            result.Files.push_back(file);
            char digits[16];
            std::snprintf(digits, sizeof digits, "P%010ld", file.StartedAt);
            Put(digits);
            break;
        }
        case 'D':
            if (!result.Files.empty())
                result.Files.back().Data += payload;
            Put("A");
            break;
        case 'E': Put("A"); break;
        case 'Z':
            Put("A");
            result.Ok = true;
            return result;
        default: result.Error = std::string("bad frame ") + type; return result;
        }
    }
}

PeerResult TestPeer::Send(const std::vector<PeerFile>& files, int delayMs)
{
    PeerResult result;
    // Wait for the receiver's start.
    for (;;) {
        int c = Get(5000);
        if (c < 0) {
            result.Error = "no start";
            return result;
        }
        if (c == 'R')
            break;
    }
    auto answer = [&]() -> int {
        for (;;) {
            int c = Get(5000);
            if (c == CAN) {
                if (++m_cans >= 2)
                    return 'X';
                continue;
            }
            return c;
        }
    };
    for (const PeerFile& f : files) {
        std::string info = f.Name + '\0' + std::to_string(f.Data.size()) + '\0';
        Frame('F', info);
        int c = answer();
        PeerFile done = f;
        if (c == 'X') {
            result.Cancelled = true;
            return result;
        }
        if (c == 'S') {
            done.Skipped = true;
            result.Files.push_back(done);
            continue;
        }
        if (c != 'P') {
            result.Error = "bad answer to F";
            return result;
        }
        long position = 0;
        for (int i = 0; i < 10; ++i)
            position = position * 10 + (answer() - '0');
        done.StartedAt = position;
        for (std::size_t at = static_cast<std::size_t>(position); at < f.Data.size(); at += kBlock) {
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            Frame('D', f.Data.substr(at, kBlock));
            c = answer();
            if (c == 'X') {
                result.Cancelled = true;
                return result;
            }
            if (c != 'A') {
                result.Error = "no ack";
                return result;
            }
        }
        Frame('E', "");
        if (answer() != 'A') {
            result.Error = "no ack on E";
            return result;
        }
        result.Files.push_back(done);
    }
    Frame('Z', "");
    result.Ok = answer() == 'A';
    return result;
}

} // namespace yax::test
