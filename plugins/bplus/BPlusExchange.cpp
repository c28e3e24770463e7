// What the host starts: the ENQ answer, the exchange after DLE 'B', the transport
// parameters, and the downloads and uploads of "TD" and "TU".
#include "plugins/bplus/BPlusEngine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace yax::bplus {

namespace {

constexpr const char* kEnqNotice = "\r\n*** CIS-B ENQ received ***\r\n";

// The default quote set plus what a quoting level ("DQ") of the other side adds.
void AddQuotingLevel(uint8_t* set, int level)
{
    switch (level) {
    case 0:
        set[0x00] |= 0x01;
        break;
    case 1:
        break;
    case 2:
        set[0x11] |= 0x10;
        set[0x13] |= 0x10;
        break;
    default:
        for (int i = 0; i < 32; ++i)
            set[i] |= 0x11;
        break;
    }
}

// The quoting level that asks the other side for at least our set.
uint8_t QuotingLevelFor(const uint8_t* set)
{
    static const uint8_t minimal[] = {kEtx, kEnq, kDle, kXon, kXoff, kNak};
    bool nul = false, high9x = false, more = false;
    for (int i = 0; i < 32; ++i) {
        if (set[i] & 0x01) {
            if (i == 0)
                nul = true;
            else if (std::find(std::begin(minimal), std::end(minimal), i) == std::end(minimal))
                more = true;
        }
        if (set[i] & 0x10) {
            if (i == 0x11 || i == 0x13)
                high9x = true;
            else
                more = true;
        }
    }
    if (more || (nul && high9x))
        return 3;
    if (high9x)
        return 2;
    return nul ? 0 : 1;
}

bool IsDeviceName(const std::string& name)
{
    std::string base = name.substr(0, name.find('.'));
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CLOCK$")
        return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

} // namespace

std::string ConfinedPath(const std::string& directory, const std::string& remoteName)
{
    const size_t cut = remoteName.find_last_of("/\\:");
    const std::string name = cut == std::string::npos ? remoteName : remoteName.substr(cut + 1);
    if (name.empty() || name == "." || name == ".." || IsDeviceName(name))
        return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return {};
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

void Engine::RequestAbort()
{
    if (m_abort)
        return;
    if (m_host && m_host->tone)
        m_host->tone(1000, 150);
    m_abort = true;
}

void Engine::SetInfo(const std::string& text)
{
    m_progress.SetInfo(text);
    if (m_viewStarted)
        Report();
}

void Engine::Report()
{
    if (!m_viewStarted) {
        m_viewStarted = true;
        m_progress.Start(m_clock());
        if (m_makeView)
            m_view = m_makeView();
    }
    if (m_view)
        m_view->Show(m_progress.Texts(m_clock()));
    Pump();
}

void Engine::AnswerEnq()
{
    if (m_enqMessage && m_host && m_host->showText)
        m_host->showText(kEnqNotice, -1);
    ResetForEnq();
    // DLE '+' '+': this side speaks B+; DLE '0': the ACK of sequence 0.
    const uint8_t answer[5] = {kDle, '+', '+', kDle, '0'};
    Put(answer, 5);
}

void Engine::ReceiveAfterLeadIn()
{
    m_abort = false;
    m_view.reset();
    m_viewStarted = false;
    m_transferOk = false;
    m_transferRan = false;
    m_localPath.clear();

    // A 7E1 line carries no 8-bit data: the exchange runs at 8N1.
    char saved[64] = {};
    bool lineFixed = false;
    if (m_host && m_host->getLineParams && m_host->setLineParams) {
        m_host->getLineParams(saved);
        saved[sizeof saved - 1] = '\0';
        const size_t n = std::strlen(saved);
        if (n >= 3 && std::strcmp(saved + n - 3, "7E1") == 0) {
            m_host->setLineParams("0-8N1");
            lineFixed = true;
        }
    }

    PrepareBuffers();
    RunExchange(true);
    if (m_abort) {
        // Let the host's remaining packets run out before the terminal shows text again.
        while (m_host && m_host->getByteWait && m_host->getByteWait(10) != PIP_NO_BYTE) {
        }
    } else if (m_host && m_host->getByteWait) {
        // The transport parameters are followed at once by the transfer itself.
        const int first = m_host->getByteWait(10);
        if (first == kDle) {
            const int second = m_host->getByteWait(10);
            if (second == 'B') {
                RunExchange(true);
            } else if (m_host->unget) {
                const char back[2] = {static_cast<char>(kDle), static_cast<char>(second)};
                m_host->unget(back, second == PIP_NO_BYTE ? 1 : 2);
            }
        } else if (first != PIP_NO_BYTE && m_host->unget) {
            const char back = static_cast<char>(first);
            m_host->unget(&back, 1);
        }
    }

    if (lineFixed)
        m_host->setLineParams(saved);
    if (m_viewStarted && m_view) {
        // The outcome stays readable for two seconds.
        for (int i = 0; i < 40; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    m_view.reset();
    m_send.clear();
    m_recv.clear();
}

bool Engine::RunExchange(bool leadInSeen)
{
    if (ReadPacket(leadInSeen, false) != ReadResult::Packet) {
        SetInfo("Remote is not responding!");
        return false;
    }
    const std::vector<uint8_t> packet(m_recv.begin(), m_recv.begin() + m_recvLength);
    const uint8_t type = packet[0];
    if (type == '+') {
        SendAck();
        Negotiate(packet.data(), static_cast<int>(packet.size()));
        return true;
    }
    if (type != 'T') {
        SetInfo("Unexpected packet type!");
        SendFailure('N', "Unexpected packet type");
        return false;
    }
    const uint8_t direction = packet.size() > 1 ? packet[1] : 0;
    const uint8_t kind = packet.size() > 2 ? packet[2] : 0;
    if (direction != 'D' && direction != 'U') {
        SendFailure('N', "Not implemented");
        SetInfo("Invalid transfer direction!");
        return false;
    }
    if (kind != 'A' && kind != 'B') {
        SendFailure('N', "Not implemented");
        SetInfo("Invalid transfer type!");
        return false;
    }
    std::string name;
    for (size_t i = 3; i < packet.size() && packet[i] != 0 && name.size() < kMaxFileName; ++i)
        name += static_cast<char>(packet[i]);

    bool ok;
    if (direction == 'U') {
        SendAck();
        ok = Upload(name, kind == 'A');
    } else {
        ok = Download(name, kind == 'A');
    }
    m_transferOk = ok;
    if (m_viewStarted)
        SetInfo(ok ? "File transfer complete!" : "File transfer failed!");
    // The next transfer starts from the state of a new session; the block size stays.
    ResetState();
    return ok;
}

void Engine::Negotiate(const uint8_t* remote, int length)
{
    uint8_t r[kParamsSize] = {};
    std::memcpy(r, remote, static_cast<size_t>(std::min(length, kParamsSize)));

    const int window = std::min<int>(kMaxWindow, r[2]);
    const int ourBlocks = m_packetSize / 128;
    // A block size of 0, or none at all, means the default 512-byte blocks.
    const int theirBlocks = r[3] == 0 ? kDefaultPacketSize / 128 : r[3];
    const int blocks = std::max(1, std::min(ourBlocks, theirBlocks));
    const bool crc = r[4] != 0;

    // Without a quote set the other side's quoting level says what it wants quoted.
    const bool hasQuoteSet = length >= 15;
    if (hasQuoteSet) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 8; ++j) {
                if (r[7 + i] & (0x80 >> j))
                    m_quoteSet[8 * i + j] |= 0x01;
                if (r[11 + i] & (0x80 >> j))
                    m_quoteSet[8 * i + j] |= 0x10;
            }
        }
    } else {
        AddQuotingLevel(m_quoteSet, r[5]);
    }

    uint8_t ours[kParamsSize] = {};
    ours[0] = '+';
    ours[1] = kMaxWindow;
    ours[2] = kMaxWindow;
    ours[3] = static_cast<uint8_t>(ourBlocks);
    ours[4] = 1;
    ours[5] = hasQuoteSet ? 1 : QuotingLevelFor(m_quoteSet);
    ours[6] = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            if (m_quoteSet[8 * i + j] & 0x01)
                ours[7 + i] |= static_cast<uint8_t>(0x80 >> j);
            if (m_quoteSet[8 * i + j] & 0x10)
                ours[11 + i] |= static_cast<uint8_t>(0x80 >> j);
        }
    }
    ours[15] = 2;
    ours[16] = 0;
    ours[17] = 1;

    m_quoteAll = true;
    m_quoteHigh = true;
    const bool ok = SendPacket(ours, kParamsSize) && WaitAllAcks();
    m_quoteAll = false;
    if (!ok)
        return;
    m_crc = crc;
    m_window = window;
    m_packetSize = blocks * 128 + 1;
    PrepareBuffers();
}

bool Engine::Download(const std::string& name, bool ascii)
{
    Report();
    m_progress.SetMode(false, ascii, m_crc);
    const std::string dir = m_host ? std::string(m_host->downloadPath, strnlen(m_host->downloadPath, PIP_PATH_MAX)) : "";
    m_localPath = ConfinedPath(dir, name);
    m_progress.SetFileName(m_localPath.empty() ? name : m_localPath);
    Report();

    PipStream file = m_localPath.empty() || !m_host->fileOpen ? nullptr : m_host->fileOpen(m_localPath.c_str(), "wb", 0);
    if (!file) {
        SendFailure('C', "Cannot create file ");
        SetInfo("Cannot create file " + name);
        return false;
    }
    SendAck(); // the "TD" packet
    int64_t bytes = 0;
    for (;;) {
        if (m_abort) {
            SetInfo("Transfer abort acknowledged!");
            SendFailure('A', "Transfer cancelled");
            m_host->fileClose(file);
            return false;
        }
        if (ReadPacket(false, true) != ReadResult::Packet) {
            if (m_abort)
                SetInfo("User aborted!");
            m_host->fileClose(file);
            return false;
        }
        const uint8_t* p = m_recv.data();
        const int length = m_recvLength;
        if (p[0] == 'N') {
            const uint32_t n = static_cast<uint32_t>(length - 1);
            if (n > 0 && m_host->fileWrite(p + 1, 1, n, file) != n) {
                SetInfo("Disk write error!");
                SendFailure('I', "Disk write error");
                m_host->fileClose(file);
                return false;
            }
            bytes += n;
            m_progress.SetBytes(bytes);
            Report();
        } else if (p[0] == 'T' && length >= 2 && p[1] == 'I') {
            // The size follows the NUL that ends the name (which may be empty).
            int i = 3;
            while (i < length && p[i] != 0)
                ++i;
            int64_t size = 0;
            for (++i; i < length && p[i] >= '0' && p[i] <= '9' && size < (int64_t(1) << 40); ++i)
                size = size * 10 + (p[i] - '0');
            m_progress.SetSize(size);
            Report();
        } else if (p[0] == 'T' && length >= 2 && p[1] == 'C') {
            m_host->fileClose(file);
            return true;
        } else if (p[0] == 'T' && length >= 2 && p[1] == 'f') {
            m_host->fileClose(file);
            file = m_host->fileOpen(m_localPath.c_str(), "wb", 0);
            if (!file) {
                SendFailure('C', "Cannot create file");
                SetInfo("Cannot create file");
                return false;
            }
            bytes = 0;
            m_progress.SetBytes(0);
            Report();
        } else if (p[0] == 'F') {
            m_host->fileClose(file);
            SetInfo("B protocol Failure: " + std::string(p + std::min(length, 2), p + length));
            return false;
        } else {
            SetInfo("Unexpected packet type!");
            SendFailure('N', "Unexpected packet type");
            m_host->fileClose(file);
            return false;
        }
    }
}

bool Engine::Upload(const std::string& name, bool ascii)
{
    Report();
    m_progress.SetMode(true, ascii, m_crc);
    const std::string dir = m_host ? std::string(m_host->uploadPath, strnlen(m_host->uploadPath, PIP_PATH_MAX)) : "";
    m_localPath = ConfinedPath(dir, name);
    m_progress.SetFileName(m_localPath.empty() ? name : m_localPath);
    Report();

    PipStream file = m_localPath.empty() || !m_host->fileOpen ? nullptr : m_host->fileOpen(m_localPath.c_str(), "rb", 0);
    if (!file) {
        SendFailure('M', "Cannot access file ");
        SetInfo("Cannot access file " + name);
        return false;
    }
    int64_t size = 0;
    if (m_host->fileSeek(file, 0, 2) == 0) {
        size = std::max<int32_t>(0, m_host->fileTell(file));
        m_host->fileSeek(file, 0, 0);
    }
    m_progress.SetSize(size);
    Report();

    m_sawPacket = false;
    int64_t bytes = 0;
    const uint32_t block = static_cast<uint32_t>(m_packetSize - 1);
    for (;;) {
        m_send[0] = 'N';
        const uint32_t n = std::min(block, m_host->fileRead(m_send.data() + 1, 1, block, file));
        if (n == 0)
            break;
        if (!SendPacket(m_send.data(), static_cast<int>(n) + 1)) {
            m_host->fileClose(file);
            SetInfo(FailureText());
            return false;
        }
        bytes += n;
        m_progress.SetBytes(bytes);
        Report();
        if (m_abort) {
            SetInfo("Transfer abort acknowledged!");
            SendFailure('A', "Transfer cancelled");
            m_host->fileClose(file);
            return false;
        }
    }
    m_host->fileClose(file);
    if (bytes < size) { // the end came before the file's size: it could not be read
        SetInfo("Disk read error!");
        SendFailure('I', "Disk read error!");
        return false;
    }
    const uint8_t done[2] = {'T', 'C'};
    if (!SendPacket(done, 2) || !WaitAllAcks()) {
        SetInfo(FailureText());
        return false;
    }
    return true;
}

} // namespace yax::bplus
