// The B+ protocol as spoken by the terminal: the ENQ answer, the packet reader, the
// send-ahead ring with its acknowledgements, the transport-parameter negotiation and
// the file transfers the host starts with "TD" and "TU". It reaches the line, the
// files, the terminal and the user only through the host's services (PipHost).
// One engine lives as long as the library; window, sequence, check mode and quote set
// are reset by every ENQ and after every transfer.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/bplus/BPlusCheck.h"
#include "plugins/bplus/BPlusProgress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace yax::bplus {

constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kEnq = 0x05;
constexpr uint8_t kDle = 0x10;
constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;
constexpr uint8_t kNak = 0x15;

// A 512-byte block plus the type byte.
constexpr int kDefaultPacketSize = 513;
constexpr int kRingSlots = 5;
constexpr int kMaxWindow = 2;
// A file name in a "T" packet is cut to this many characters.
constexpr int kMaxFileName = 63;
constexpr int kParamsSize = 18;

enum class ReadResult { Packet, Ack, Failed };

// Seconds of a steady clock.
int64_t SteadySeconds();

class Engine {
public:
    Engine();

    // The host of the current call, and the settings taken over from pipInit.
    void Attach(PipHost* host) { m_host = host; }
    void Configure(int timeoutSeconds, int attempts, bool enqMessage);
    // Makes the progress window at the first progress report (null: none).
    void SetViewFactory(std::function<std::unique_ptr<ProgressView>()> factory) { m_makeView = std::move(factory); }
    // The seconds clock of the progress estimates (tests replace it; null: the steady clock).
    void SetClock(std::function<int64_t()> clock);

    // The entry points' work. AnswerEnq: the host asked whether we speak B.
    void AnswerEnq();
    // The host sent DLE 'B' (already taken from the line): one exchange, and a second
    // one when the host follows at once with another packet.
    void ReceiveAfterLeadIn();

    // The user pressed Cancel in the progress window.
    void RequestAbort();
    bool AbortRequested() const { return m_abort; }

    // What the last exchange ended with, for the callers and the tests.
    bool LastTransferOk() const { return m_transferOk; }
    std::string LastLocalPath() const { return m_localPath; }

    // Exposed to the fuzz target and the tests: the reader on an already started
    // exchange, with the packet it accepted.
    ReadResult ReadPacket(bool leadInSeen, bool autoAck, bool fromFailure = false);
    const uint8_t* Received() const { return m_recv.data(); }
    int ReceivedLength() const { return m_recvLength; }
    int PacketSize() const { return m_packetSize; }
    int Window() const { return m_window; }
    bool CrcMode() const { return m_crc; }
    bool Quotes(uint8_t byte) const;
    // Puts the engine in its state after an ENQ, as a fresh exchange starts.
    void ResetForEnq();
    void PrepareBuffers();

private:
    struct Slot {
        int Seq = 0;
        int Length = 0;
        std::vector<uint8_t> Data;
    };

    // Line.
    int ReadByte();
    // A data byte with DLE quoting undone; sets `raw` for a byte that came unquoted.
    int ReadUnquoted(bool& raw);
    void Put(const uint8_t* data, int n);
    void PutByte(uint8_t b) { Put(&b, 1); }
    void SendAck();
    void SendNak();

    // Packets.
    void ProcessAck(int seqChar);
    bool SendPacket(const uint8_t* data, int length);
    bool WaitAllAcks();
    bool AwaitAck();
    void Frame(int seq, const uint8_t* data, int length);
    void QuoteInto(std::vector<uint8_t>& out, uint8_t byte) const;
    void SendFailure(char code, const std::string& text);
    std::string FailureText();
    void ResetState();

    // Exchanges.
    bool RunExchange(bool leadInSeen);
    void Negotiate(const uint8_t* remote, int length);
    bool Download(const std::string& name, bool ascii);
    bool Upload(const std::string& name, bool ascii);

    // Progress window.
    void Report();
    void SetInfo(const std::string& text);
    void Pump();

    PipHost* m_host = nullptr;
    int m_timeout = 30;
    int m_attempts = 10;
    bool m_enqMessage = true;
    bool m_abort = false;

    // Protocol state.
    std::vector<uint8_t> m_send, m_recv;
    int m_recvLength = 0;
    int m_packetSize = kDefaultPacketSize;
    int m_seq = 0;            // last packet accepted or sent
    int m_lastReceived = 0;   // last packet validly received: what an ACK on request repeats
    int m_window = 0;
    bool m_crc = false;
    bool m_quoteAll = false;
    bool m_quoteHigh = false; // 0x80..0x9F quoting, enabled by the negotiation
    uint8_t m_quoteSet[32];   // 0x01: quote the control character, 0x10: quote it + 0x80
    Slot m_ring[kRingSlots];
    int m_oldest = 0;
    int m_outstanding = 0;
    int m_receivedSinceSend = 0;
    bool m_burstAnswered = false; // the packets received since our send were answered with ENQ ENQ
    bool m_resendRequest = false;
    int m_requestAck = -1;    // the ACK seen after a resend request
    bool m_sawPacket = false; // the reader's last packet, for the failure texts
    std::vector<uint8_t> m_lastPacket;
    int m_errors = 0;         // of the current read

    // Outcome and window.
    bool m_transferOk = false;
    bool m_transferRan = false;
    std::string m_localPath;
    ProgressState m_progress;
    std::unique_ptr<ProgressView> m_view;
    bool m_viewStarted = false;
    std::function<std::unique_ptr<ProgressView>()> m_makeView;
    std::function<int64_t()> m_clock;
    int m_unpumped = 0;
};

// The local file for a name the host sent: the last component of the name (drive and
// directories of either kind of separator removed) inside `directory`. Empty when no
// usable name is left (nothing, ".", "..", a control character, a device name).
std::string ConfinedPath(const std::string& directory, const std::string& remoteName);

} // namespace yax::bplus
