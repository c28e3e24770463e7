#include "tools/bplushost/BPlusHostSim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace yax::bplushost {

namespace {

constexpr uint8_t ETX = 0x03, ENQ = 0x05, DLE = 0x10, NAK = 0x15;

using Bytes = std::vector<uint8_t>;

enum class Kind { Ack, Packet, Nak, Enq, Bad, Timeout };

struct Event {
    Kind What = Kind::Timeout;
    int Seq = 0;
    Bytes Data;
};

struct Item {
    Bytes Data;
    int DataNo = 0; // 1-based number of an 'N' packet, 0 for the others
};

class Session {
public:
    explicit Session(const HostOptions& o) : m_o(o) { SetQuoting(o.QuoteSet, true); }
    HostReport Run();

private:
    int Get(int ms);
    void Write(const Bytes& b);
    void Note(const std::string& s) { m_r.Log += s + "\n"; }
    Event Read(int ms);
    bool ReadCheck(const Bytes& covered, bool& good);
    int ReadUnquotedCheckByte(int ms);
    Bytes Frame(int seq, const Bytes& data) const;
    void Transmit(const Item& item, int seq, int transmission);
    void Ack(int seq) { Write({DLE, static_cast<uint8_t>('0' + seq)}); }
    void SetQuoting(const uint8_t* q, bool reset);
    bool Quoted(uint8_t b) const;
    // Sends the items with the send-ahead window; 0 when all are acknowledged.
    int SendItems(const std::vector<Item>& items, int window);
    void Recover(std::deque<std::pair<int, size_t>>& pending);
    void PopThrough(std::deque<std::pair<int, size_t>>& pending, int seq);
    int ReceiveUpload();
    bool Negotiate();
    int Fail(int status, const std::string& why)
    {
        Note(why);
        return status;
    }

    HostOptions m_o;
    HostReport m_r;
    std::deque<uint8_t> m_in;
    int m_seq = 0;
    int m_lastRecv = 0;
    bool m_crc = false;
    bool m_quoteAll = false;
    bool m_quote[256] = {};
    int m_window = 0;
    int m_block = 512;
    std::map<size_t, int> m_sent; // transmissions per item
};

uint8_t Rotl(uint8_t v) { return static_cast<uint8_t>((v << 1) | (v >> 7)); }

} // namespace

uint8_t HostChecksum(const Bytes& bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes) {
        sum = Rotl(sum);
        const unsigned t = static_cast<unsigned>(sum) + b;
        sum = static_cast<uint8_t>((t & 0xFF) + (t >> 8));
    }
    return sum;
}

uint16_t HostCrc(const Bytes& bytes)
{
    unsigned crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= static_cast<unsigned>(b) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

namespace {

int Session::Get(int ms)
{
    if (m_in.empty()) {
        pollfd p{m_o.Fd, POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            if (left < 0)
                return -1;
            const int r = ::poll(&p, 1, left);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return -1;
            uint8_t buf[512];
            const ssize_t n = ::read(m_o.Fd, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return -1;
            m_in.insert(m_in.end(), buf, buf + n);
            break;
        }
    }
    const int b = m_in.front();
    m_in.pop_front();
    return b;
}

void Session::Write(const Bytes& b)
{
    size_t off = 0;
    while (off < b.size()) {
        const int fd = m_o.OutFd >= 0 ? m_o.OutFd : m_o.Fd;
        const ssize_t n = ::write(fd, b.data() + off, b.size() - off);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0)
            return;
        off += static_cast<size_t>(n);
    }
}

void Session::SetQuoting(const uint8_t* q, bool reset)
{
    if (reset) {
        std::fill(std::begin(m_quote), std::end(m_quote), false);
        for (uint8_t c : {0x03, 0x05, 0x10, 0x11, 0x13, 0x15})
            m_quote[c] = true;
    }
    for (int i = 0; i < 8; ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (q[i] & (0x80 >> bit))
                m_quote[(i < 4 ? 0 : 0x80) + (i % 4) * 8 + bit] = true;
}

bool Session::Quoted(uint8_t b) const
{
    if (m_quoteAll)
        return b < 0x20 || (b >= 0x80 && b < 0xA0);
    return m_quote[b];
}

Bytes Session::Frame(int seq, const Bytes& data) const
{
    Bytes out{DLE, 'B', static_cast<uint8_t>('0' + seq)};
    Bytes covered{static_cast<uint8_t>('0' + seq)};
    auto put = [&](uint8_t b) {
        if (!Quoted(b)) {
            out.push_back(b);
        } else if (b < 0x20) {
            out.push_back(DLE);
            out.push_back(static_cast<uint8_t>(b + 0x40));
        } else {
            out.push_back(DLE);
            out.push_back(static_cast<uint8_t>(b - 0x20));
        }
    };
    for (uint8_t b : data) {
        put(b);
        covered.push_back(b);
    }
    out.push_back(ETX);
    covered.push_back(ETX);
    if (m_crc) {
        const uint16_t crc = HostCrc(covered);
        put(static_cast<uint8_t>(crc >> 8));
        put(static_cast<uint8_t>(crc));
    } else {
        put(HostChecksum(covered));
    }
    return out;
}

void Session::Transmit(const Item& item, int seq, int transmission)
{
    Bytes frame = Frame(seq, item.Data);
    const int n = item.DataNo;
    auto spoiled = [&](const std::map<int, int>& m) {
        auto it = m.find(n);
        return n > 0 && it != m.end() && transmission <= it->second;
    };
    if (spoiled(m_o.BadCheck)) {
        // A wrong check: the last byte (or, quoted, its second half) changed.
        frame.back() ^= 0x01;
        if (frame.back() == ETX || frame.back() == DLE || frame.back() == ENQ)
            frame.back() ^= 0x03;
        Note("sent a bad check in packet " + std::to_string(n));
    } else if (spoiled(m_o.Drop) && frame.size() > 8) {
        frame.erase(frame.begin() + static_cast<long>(frame.size() / 2));
        Note("dropped a byte of packet " + std::to_string(n));
    }
    if (spoiled(m_o.EnqMid)) {
        Write(Bytes(frame.begin(), frame.begin() + static_cast<long>(frame.size() / 2)));
        Write({ENQ});
        Note("ENQ in the middle of packet " + std::to_string(n));
        if (m_window == 0) {
            // Without send-ahead every earlier packet is acknowledged already: the answer
            // must name the one before this.
            const Event e = Read(m_o.TimeoutMs);
            const int want = (seq + 9) % 10;
            if (e.What != Kind::Ack || e.Seq != want) {
                ++m_r.WrongEnqAnswers;
                Note("the answer to ENQ did not acknowledge packet " + std::to_string(want));
            }
        }
    }
    Write(frame);
    if (spoiled(m_o.Repeat)) {
        Write(frame);
        Note("repeated packet " + std::to_string(n));
    }
}

int Session::ReadUnquotedCheckByte(int ms)
{
    int b = Get(ms);
    if (b == DLE) {
        b = Get(ms);
        if (b < 0)
            return -1;
        if (b >= 0x40 && b < 0x60)
            return b - 0x40;
        if (b >= 0x60 && b < 0x80)
            return b + 0x20;
        return -2;
    }
    return b;
}

bool Session::ReadCheck(const Bytes& covered, bool& good)
{
    if (m_crc) {
        const int hi = ReadUnquotedCheckByte(m_o.TimeoutMs);
        const int lo = hi < 0 ? -1 : ReadUnquotedCheckByte(m_o.TimeoutMs);
        if (hi < 0 || lo < 0)
            return false;
        good = HostCrc(covered) == ((hi << 8) | lo);
    } else {
        const int s = ReadUnquotedCheckByte(m_o.TimeoutMs);
        if (s < 0)
            return false;
        good = HostChecksum(covered) == s;
    }
    return true;
}

Event Session::Read(int ms)
{
    Event e;
    for (;;) {
        int b = Get(ms);
        if (b < 0)
            return e;
        if (b == NAK) {
            e.What = Kind::Nak;
            return e;
        }
        if (b == ENQ) {
            e.What = Kind::Enq;
            return e;
        }
        if (b != DLE)
            continue;
        b = Get(ms);
        if (b < 0)
            return e;
        if (b >= '0' && b <= '9') {
            e.What = Kind::Ack;
            e.Seq = b - '0';
            return e;
        }
        if (b != 'B')
            continue;
        const int s = Get(ms);
        e.What = Kind::Bad;
        if (s < '0' || s > '9')
            return e;
        e.Seq = s - '0';
        Bytes covered{static_cast<uint8_t>(s)};
        for (;;) {
            int c = Get(ms);
            if (c < 0)
                return e;
            if (c == ETX)
                break;
            if (c == ENQ) {
                e.What = Kind::Enq;
                return e;
            }
            if (c == DLE) {
                c = Get(ms);
                if (c >= 0x40 && c < 0x60)
                    c -= 0x40;
                else if (c >= 0x60 && c < 0x80)
                    c += 0x20;
                else
                    return e;
            }
            e.Data.push_back(static_cast<uint8_t>(c));
            covered.push_back(static_cast<uint8_t>(c));
            if (e.Data.size() > 1100)
                return e;
        }
        covered.push_back(ETX);
        bool good = false;
        if (!ReadCheck(covered, good) || !good || e.Data.empty())
            return e;
        e.What = Kind::Packet;
        return e;
    }
}

void Session::PopThrough(std::deque<std::pair<int, size_t>>& pending, int seq)
{
    auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.first == seq; });
    if (it == pending.end()) {
        ++m_r.EnqAnswersReceived;
        return;
    }
    pending.erase(pending.begin(), it + 1);
}

void Session::Recover(std::deque<std::pair<int, size_t>>& pending)
{
    // Let what is in flight arrive, then ask which packet the terminal holds last.
    for (Event e = Read(150); e.What != Kind::Timeout; e = Read(150)) {
        if (e.What == Kind::Ack)
            PopThrough(pending, e.Seq);
        else if (e.What == Kind::Nak)
            ++m_r.NaksReceived;
    }
    Write({ENQ});
    for (Event e = Read(m_o.TimeoutMs); e.What != Kind::Timeout; e = Read(m_o.TimeoutMs)) {
        if (e.What == Kind::Ack) {
            PopThrough(pending, e.Seq);
            break;
        }
    }
}

int Session::SendItems(const std::vector<Item>& items, int window)
{
    std::deque<std::pair<int, size_t>> pending; // sequence, item index
    size_t next = 0;
    int errors = 0;
    for (;;) {
        while (next < items.size() && static_cast<int>(pending.size()) <= window) {
            m_seq = (m_seq + 1) % 10;
            Transmit(items[next], m_seq, ++m_sent[next]);
            pending.emplace_back(m_seq, next);
            ++next;
        }
        if (pending.empty())
            return 0;
        Event e = Read(m_o.TimeoutMs);
        switch (e.What) {
        case Kind::Ack: {
            const size_t before = pending.size();
            PopThrough(pending, e.Seq);
            if (pending.size() < before)
                errors = 0;
            break;
        }
        case Kind::Packet:
            if (e.Data[0] == 'F') {
                Ack(e.Seq);
                m_r.TerminalFailure.assign(e.Data.begin() + 1, e.Data.end());
                return Fail(4, "the terminal failed: " + m_r.TerminalFailure);
            }
            Note("unexpected packet from the terminal");
            break;
        case Kind::Enq:
            Ack(m_lastRecv);
            break;
        case Kind::Nak:
        case Kind::Bad:
        case Kind::Timeout:
            if (e.What == Kind::Nak)
                ++m_r.NaksReceived;
            else
                Note(e.What == Kind::Bad ? "a spoiled packet from the terminal" : "no answer in time");
            if (++errors > m_o.Attempts)
                return Fail(1, "too many errors while sending");
            Recover(pending);
            for (const auto& p : pending)
                Transmit(items[p.second], p.first, ++m_sent[p.second]);
            break;
        }
    }
}

bool Session::Negotiate()
{
    Bytes plus{'+', static_cast<uint8_t>(m_o.Ws), static_cast<uint8_t>(m_o.Wr), static_cast<uint8_t>(m_o.Bs),
               static_cast<uint8_t>(m_o.Cm), static_cast<uint8_t>(m_o.Dq), 0};
    plus.insert(plus.end(), m_o.QuoteSet, m_o.QuoteSet + 8);
    plus.insert(plus.end(), {1, 0, 0});
    if (m_o.PlusForm == "short")
        plus.resize(static_cast<size_t>(std::clamp(m_o.PlusBytes, 1, 18)));
    // What we offered, as the terminal reads it: bytes left out count as 0.
    Bytes offered = plus;
    offered.resize(18, 0);
    m_quoteAll = true;
    if (SendItems({Item{plus, 0}}, 0) != 0)
        return false;
    for (int tries = 0; tries < m_o.Attempts; ++tries) {
        Event e = Read(m_o.TimeoutMs);
        if (e.What == Kind::Packet && e.Data[0] == '+' && e.Seq == (m_seq + 1) % 10) {
            m_seq = m_lastRecv = e.Seq;
            Ack(e.Seq);
            m_r.TerminalParams = e.Data;
            Bytes t = e.Data;
            t.resize(18, 0);
            m_window = std::min<int>(offered[1], t[2]);
            const int ours = offered[3] == 0 ? 4 : offered[3];
            const int theirs = t[3] == 0 ? 4 : t[3];
            m_block = std::min(ours, theirs) * 128;
            m_crc = offered[4] != 0 && t[4] != 0;
            if (e.Data.size() >= 15)
                SetQuoting(t.data() + 7, false);
            m_quoteAll = false;
            std::ostringstream s;
            s << "negotiated: window " << m_window << ", block " << m_block << ", " << (m_crc ? "CRC" : "checksum");
            Note(s.str());
            return true;
        }
        if (e.What == Kind::Packet || e.What == Kind::Bad)
            Write({NAK});
    }
    return false;
}

int Session::ReceiveUpload()
{
    Bytes file;
    int dataNo = 0;
    int errors = 0;
    for (;;) {
        Event e = Read(m_o.TimeoutMs);
        if (e.What == Kind::Packet && e.Seq == (m_lastRecv + 1) % 10) {
            const uint8_t type = e.Data[0];
            if (type == 'N') {
                if (m_o.SilentFrom > 0 && dataNo + 1 >= m_o.SilentFrom) {
                    Note("silent from packet " + std::to_string(dataNo + 1));
                    while (Get(m_o.TimeoutMs) >= 0) {
                    }
                    return Fail(1, "the terminal gave up");
                }
                auto it = m_o.NakFirst.find(dataNo + 1);
                if (it != m_o.NakFirst.end() && it->second > 0) {
                    --it->second;
                    Write({NAK});
                    continue;
                }
                ++dataNo;
                file.insert(file.end(), e.Data.begin() + 1, e.Data.end());
            }
            m_seq = m_lastRecv = e.Seq;
            auto lost = m_o.LoseAck.find(dataNo);
            if (type == 'N' && lost != m_o.LoseAck.end() && lost->second > 0) {
                --lost->second;
                Note("kept back the ACK of packet " + std::to_string(dataNo));
                continue;
            }
            Ack(e.Seq);
            if (type == 'F') {
                m_r.TerminalFailure.assign(e.Data.begin() + 1, e.Data.end());
                return Fail(4, "the terminal failed: " + m_r.TerminalFailure);
            }
            if (type == 'T' && e.Data.size() >= 2 && e.Data[1] == 'C')
                break;
            errors = 0;
        } else if (e.What == Kind::Packet && e.Seq == m_lastRecv) {
            Ack(e.Seq);
        } else if (e.What == Kind::Enq) {
            Ack(m_lastRecv);
        } else if (e.What == Kind::Packet || e.What == Kind::Bad) {
            Write({NAK});
            if (++errors > m_o.Attempts)
                return Fail(1, "too many errors while receiving");
        } else if (e.What == Kind::Timeout) {
            if (++errors > m_o.Attempts)
                return Fail(1, "the terminal is not responding");
        }
    }
    Note("received " + std::to_string(file.size()) + " bytes");
    if (!m_o.SavePath.empty()) {
        std::ofstream out(m_o.SavePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out)
            return Fail(2, "cannot write " + m_o.SavePath);
    }
    if (!m_o.ExpectFile.empty()) {
        std::ifstream in(m_o.ExpectFile, std::ios::binary);
        if (!in)
            return Fail(2, "cannot read " + m_o.ExpectFile);
        const Bytes want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (want != file)
            return Fail(3, "the uploaded file differs");
    }
    return 0;
}

HostReport Session::Run()
{
    m_r.ExitStatus = [&]() -> int {
        // What the line held before the session is not part of it.
        while (Get(0) >= 0) {
        }
        if (m_o.SendEnq) {
            Write({ENQ});
            // Skip the terminal's notice text up to its answer.
            Bytes seen;
            for (int b = Get(m_o.TimeoutMs); b >= 0; b = Get(m_o.TimeoutMs)) {
                if (seen.empty() && b != DLE)
                    continue;
                if (seen.size() == 1 && b != '+') {
                    seen.clear();
                    continue;
                }
                seen.push_back(static_cast<uint8_t>(b));
                if (seen.size() == 5)
                    break;
            }
            m_r.EnqAnswer = seen;
            if (seen != Bytes{DLE, '+', '+', DLE, '0'})
                return Fail(1, "no B+ answer to ENQ");
        }
        m_seq = m_lastRecv = 0;
        if (m_o.PlusForm != "none" && !Negotiate())
            return Fail(1, "the transport parameters were not exchanged");

        const uint8_t kind = m_o.Ascii ? 'A' : 'B';
        if (!m_o.ReceiveName.empty()) {
            Bytes tu{'T', 'U', kind};
            tu.insert(tu.end(), m_o.ReceiveName.begin(), m_o.ReceiveName.end());
            for (int i = 0; i < m_o.RepeatRequest; ++i)
                Write(Frame((m_seq + 1) % 10, tu));
            if (const int r = SendItems({Item{tu, 0}}, 0); r != 0)
                return r;
            m_lastRecv = m_seq;
            return ReceiveUpload();
        }
        if (m_o.SendFile.empty())
            return 0;

        std::ifstream in(m_o.SendFile, std::ios::binary);
        if (!in)
            return Fail(2, "cannot read " + m_o.SendFile);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = m_o.SendName;
        if (name.empty())
            name = m_o.SendFile.substr(m_o.SendFile.find_last_of('/') + 1);
        Bytes td{'T', 'D', kind};
        td.insert(td.end(), name.begin(), name.end());
        for (int i = 0; i < m_o.RepeatRequest; ++i)
            Write(Frame((m_seq + 1) % 10, td));
        std::vector<Item> items{{td, 0}};
        if (m_o.SizeInfo) {
            Bytes ti{'T', 'I', kind};
            ti.insert(ti.end(), m_o.SizeInfoName.begin(), m_o.SizeInfoName.end());
            ti.push_back(0);
            const std::string size = std::to_string(data.size());
            ti.insert(ti.end(), size.begin(), size.end());
            items.push_back({ti, 0});
        }
        int dataNo = 0;
        bool restarted = false;
        for (size_t off = 0; off < data.size();) {
            if (m_o.FailAfter > 0 && dataNo == m_o.FailAfter) {
                Bytes f{'F'};
                f.insert(f.end(), m_o.FailText.begin(), m_o.FailText.end());
                items.push_back({f, 0});
                const int r = SendItems(items, m_window);
                return r != 0 ? r : Fail(1, "sent the failure packet");
            }
            const size_t n = std::min<size_t>(static_cast<size_t>(m_block), data.size() - off);
            Bytes p{'N'};
            p.insert(p.end(), data.begin() + static_cast<long>(off), data.begin() + static_cast<long>(off + n));
            items.push_back({p, ++dataNo});
            off += n;
            if (!restarted && m_o.RestartAfter > 0 && dataNo == m_o.RestartAfter) {
                restarted = true;
                items.push_back({Bytes{'T', 'f'}, 0});
                off = 0;
            }
        }
        items.push_back({Bytes{'T', 'C'}, 0});
        if (const int r = SendItems(items, m_window); r != 0)
            return r;
        if (m_r.WrongEnqAnswers > 0)
            return Fail(1, "wrong answers to ENQ: " + std::to_string(m_r.WrongEnqAnswers));
        Note("sent " + std::to_string(data.size()) + " bytes");
        return 0;
    }();
    return m_r;
}

} // namespace

HostReport RunHost(const HostOptions& options)
{
    return Session(options).Run();
}

} // namespace yax::bplushost
