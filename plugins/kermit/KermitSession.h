// One Kermit transfer over the line the host lends the plug-in: the send and receive
// state machines, the GET request and the generic server commands. Everything goes
// through the PipHost services (line, files, message pump); the user sees it through
// a KermitProgress. The Send-Init offers long packets and the CRC block check; a peer
// that does not take them up gets the basic packets with the one-character check.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/kermit/KermitPacket.h"
#include "plugins/kermit/KermitProgress.h"
#include "plugins/kermit/KermitReader.h"
#include "plugins/kermit/KermitSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace yax::kermit {

class KermitSession : private ByteSource {
public:
    // progress may be null (no display).
    KermitSession(PipHost& host, const KermitSettings& settings, KermitProgress* progress);

    // Sends every file of the null-terminated list. True when all arrived.
    bool Send(PipFileList list);
    // Receives files; with a name, first asks a server for it (GET). True when the
    // remote ended the batch normally.
    bool Receive(const char* getName);
    // A generic server command: 'F' FINISH, 'L' LOGOUT. True when the server acknowledged it.
    bool Generic(char command);

    // Offer long packets and the CRC (on by default).
    void SetExtensions(bool on) { m_extensions = on; }
    const std::string& Info() const { return m_info; }
    // The text of an error packet the remote sent, or what went wrong here.
    const std::string& Error() const { return m_error; }
    const LinkParams& Link() const { return m_link; }

private:
    int NextByte() override;
    bool Cancelled() override;

    void SetInfo(const std::string& text);
    void Fail(const std::string& why);
    InitParams MyInit() const;
    std::string MyInitData() const;
    void TakeInit(const Packet& packet);
    // False when the packet was refused because the user cancelled (only 'E' goes then)
    // or the line would not take it.
    bool SendPacket(char type, int seq, const std::string& data, int checkType);
    bool SendPacket(char type, int seq, const std::string& data) { return SendPacket(type, seq, data, m_check); }
    ReadResult Read();
    bool Acknowledged(bool nakCounts) const;

    // The data packets of a file with a sliding window: several packets out before
    // their ACKs, a NAK or a time-out sends the one missing again. Returns the next
    // state: 'Z' at the end of the file, 'E' on cancel, 'A' on failure.
    char SendWindowed();
    // A packet received in the data state with a sliding window: taken in order, held
    // when it comes early, acknowledged again when it repeats. False on failure.
    bool ReceiveWindowed(const Packet& packet);

    bool OpenNextFile(PipFileList list);
    int NextFileByte();
    bool EncodeNext();
    void CloseFile();
    // The common step of both state machines before each try: ends the transfer in the
    // states 'C', 'E' and 'A' (sending the error packet with errorData in 'E') or when
    // the line failed, and turns a try beyond the attempts into a failure. Returns the
    // transfer's result once it has ended, nothing while it goes on.
    std::optional<bool> Settle(char& state, const std::string& errorData);
    bool CreateFile(const std::string& remoteName);
    bool WriteData(const uint8_t* data, int n);
    std::string ModeText(bool transmit) const;

    PipHost& m_host;
    KermitSettings m_settings;
    KermitProgress* m_progress;
    bool m_extensions = true;
    bool m_sevenBit = false;

    int m_seq = 0;
    int m_tries = 0;
    int m_previousTries = 0;
    int m_check = 1;
    LinkParams m_link;
    char m_lastSent = 0;
    std::string m_info;
    std::string m_error;
    std::unique_ptr<Packet> m_packet;
    std::string m_out;

    PipStream m_file = nullptr;
    int m_fileIndex = 0;
    std::string m_fileName;
    int64_t m_size = -1;
    int64_t m_count = 0;
    std::string m_data;
    uint8_t m_buffer[4096];
    int m_bufferPos = 0;
    int m_bufferEnd = 0;
    bool m_lineFailed = false;   // the line refused a write: nothing more can be said
    std::map<int, std::string> m_early;   // data packets received ahead of the next one
};

} // namespace yax::kermit
