// The parts of a transfer both directions share: the line, packets, parameters, files.
#include "plugins/kermit/KermitSession.h"

#include "plugins/kermit/KermitCodec.h"
#include "plugins/kermit/KermitFileName.h"

#include <cctype>

namespace yax::kermit {

KermitSession::KermitSession(PipHost& host, const KermitSettings& settings, KermitProgress* progress)
    : m_host(host), m_settings(settings), m_progress(progress), m_packet(std::make_unique<Packet>())
{
    ClampSettings(m_settings);
    m_sevenBit = m_settings.EightBit == 0;
    // The remote's parameters before any Send-Init: 94, no padding, CR, '#'.
    m_link = LinkParams{};
}

int KermitSession::NextByte()
{
    if (!m_host.getByteWait)
        return kNoByte;
    return m_host.getByteWait(m_settings.Timeout * 10);
}

bool KermitSession::Cancelled()
{
    return m_progress && m_progress->Cancelled();
}

void KermitSession::SetInfo(const std::string& text)
{
    if (text == m_info)
        return;
    m_info = text;
    if (m_progress)
        m_progress->ShowInfo(text);
}

void KermitSession::Fail(const std::string& why)
{
    if (m_error.empty())
        m_error = why;
}

InitParams KermitSession::MyInit() const
{
    InitParams mine;
    mine.MaxLength = m_settings.PacketBytes;
    mine.Timeout = m_settings.Timeout;
    mine.PadCount = m_settings.PadCount;
    mine.PadChar = m_settings.PadChar;
    mine.Eol = m_settings.EolChar;
    mine.Prefix = m_settings.QuoteChar;
    if (m_extensions) {
        mine.CheckType = 3;
        mine.Capabilities = kCapLongPackets | kCapWindows;
        mine.Window = kMyWindow;
        mine.LongLength = kMyLongMax;
    }
    return mine;
}

std::string KermitSession::MyInitData() const
{
    return EncodeInit(MyInit(), m_extensions);
}

void KermitSession::TakeInit(const Packet& packet)
{
    const InitParams theirs = DecodeInit(packet.Data, packet.Length);
    m_link = Negotiate(MyInit(), theirs);
}

bool KermitSession::SendPacket(char type, int seq, const std::string& data, int checkType)
{
    if (type != 'E' && Cancelled())
        return false;
    if (m_host.pumpMessages)
        m_host.pumpMessages();
    if (type != m_lastSent) {
        switch (type) {
        case 'S': SetInfo("Initialize line parameters"); break;
        case 'F': SetInfo("Sending file header"); break;
        case 'D': SetInfo("Sending data packets"); break;
        case 'Z': SetInfo("Sending EOF"); break;
        case 'B': SetInfo("Sending break"); break;
        default: break;
        }
    }
    m_lastSent = type;
    m_out.clear();
    BuildPacket(m_out, m_link, checkType, seq, type, reinterpret_cast<const uint8_t*>(data.data()),
                static_cast<int>(data.size()));
    // The remote's padding goes out one character at a time, the packet as one write.
    const std::size_t pad = static_cast<std::size_t>(m_link.PadCount);
    for (std::size_t i = 0; i < pad && m_host.putByte; ++i)
        m_host.putByte(static_cast<unsigned char>(m_out[i]));
    if (!m_host.write || m_host.write(m_out.data() + pad, static_cast<int>(m_out.size() - pad)) < 0) {
        m_lineFailed = true;
        Fail("The line takes no more data");
        return false;
    }
    return true;
}

ReadResult KermitSession::Read()
{
    return ReadPacket(*this, m_check, m_sevenBit, *m_packet);
}

bool KermitSession::Acknowledged(bool nakCounts) const
{
    const Packet& p = *m_packet;
    if (p.Type == 'Y' && p.Seq == m_seq)
        return true;
    return nakCounts && p.Type == 'N' && p.Seq == (m_seq + 1) % 64;
}

std::string KermitSession::ModeText(bool transmit) const
{
    const char* check = m_check == 3 ? "CRC" : "Checksum";
    if (!transmit)
        return std::string("Receive (") + check + ")";
    return std::string("Transmit (") + check + ", " + (m_sevenBit ? "7" : "8") + " Bit)";
}

bool KermitSession::OpenNextFile(PipFileList list)
{
    if (!list || !list[m_fileIndex])
        return false;
    m_fileName = list[m_fileIndex++];
    m_file = m_host.fileOpen ? m_host.fileOpen(m_fileName.c_str(), "rb", 0) : nullptr;
    if (!m_file) {
        Fail("Cannot open " + m_fileName);
        return false;
    }
    m_size = -1;
    if (m_host.fileSeek && m_host.fileTell && m_host.fileSeek(m_file, 0, 2) == 0) {
        m_size = m_host.fileTell(m_file);
        m_host.fileSeek(m_file, 0, 0);
    }
    m_count = 0;
    m_bufferPos = m_bufferEnd = 0;
    if (m_progress) {
        m_progress->ShowFile(m_fileName);
        m_progress->ShowSize(m_size);
        m_progress->ShowCount(0, m_size);
        m_progress->ShowMode(ModeText(true));
    }
    return true;
}

int KermitSession::NextFileByte()
{
    if (m_bufferPos == m_bufferEnd) {
        if (!m_file || !m_host.fileRead)
            return -1;
        m_bufferEnd = static_cast<int>(m_host.fileRead(m_buffer, 1, sizeof m_buffer, m_file));
        m_bufferPos = 0;
        if (m_bufferEnd <= 0) {
            m_bufferEnd = 0;
            return -1;
        }
    }
    return m_buffer[m_bufferPos++];
}

bool KermitSession::EncodeNext()
{
    m_data.clear();
    // The packet is full at the room; a byte whose encoding would not fit waits for
    // the next packet.
    const std::size_t room = static_cast<std::size_t>(DataRoom(m_link, m_check));
    std::string one;
    while (m_data.size() < room) {
        const int byte = NextFileByte();
        if (byte < 0)
            break;
        one.clear();
        EncodeByte(static_cast<uint8_t>(byte), m_link.SendPrefix, m_sevenBit, one);
        if (!m_data.empty() && m_data.size() + one.size() > room) {
            --m_bufferPos;
            break;
        }
        m_data += one;
        ++m_count;
    }
    return !m_data.empty();
}

std::optional<bool> KermitSession::Settle(char& state, const std::string& errorData)
{
    if (state == 'C') {
        SetInfo("File transfer complete!");
        return true;
    }
    if (m_lineFailed)
        state = 'A';
    if (state == 'E') {
        SendPacket('E', m_seq, errorData);
        state = 'A';
    }
    if (state != 'A' && ++m_tries > m_settings.Attempts) {
        Fail("Too many tries");
        state = 'A';
    }
    if (state == 'A') {
        SetInfo("File transfer failed!");
        CloseFile();
        return false;
    }
    return std::nullopt;
}

void KermitSession::CloseFile()
{
    if (m_file && m_host.fileClose)
        m_host.fileClose(m_file);
    m_file = nullptr;
}

bool KermitSession::CreateFile(const std::string& remoteName)
{
    const std::string name = ReceivedBaseName(remoteName);
    const std::string directory = m_host.downloadPath;
    if (name.empty()) {
        m_fileName = JoinDownloadPath(directory, remoteName);
        Fail("Refused file name " + remoteName);
        return false;
    }
    m_fileName = JoinDownloadPath(directory, name);
    m_file = m_host.fileOpen ? m_host.fileOpen(m_fileName.c_str(), "wb", 0) : nullptr;
    if (!m_file) {
        const std::string shortName = ShortName(name);
        if (shortName != name) {
            const std::string retry = JoinDownloadPath(directory, shortName);
            m_file = m_host.fileOpen(retry.c_str(), "wb", 0);
            if (m_file)
                m_fileName = retry;
        }
    }
    if (!m_file) {
        Fail("Cannot create " + m_fileName);
        return false;
    }
    m_count = 0;
    return true;
}

bool KermitSession::WriteData(const uint8_t* data, int n)
{
    m_data.clear();
    DecodeData(data, n, m_link.ReceivePrefix, m_sevenBit, m_data);
    if (m_data.empty())
        return true;
    const uint32_t written = m_host.fileWrite
        ? m_host.fileWrite(m_data.data(), 1, static_cast<uint32_t>(m_data.size()), m_file)
        : 0;
    if (written != m_data.size()) {
        Fail("Cannot write " + m_fileName);
        return false;
    }
    m_count += static_cast<int64_t>(m_data.size());
    if (m_progress)
        m_progress->ShowCount(m_count, -1);
    return true;
}

bool KermitSession::Generic(char command)
{
    m_seq = 0;
    m_check = 1;
    const std::string data(1, command);
    for (int tries = 0; tries < m_settings.Attempts; ++tries) {
        if (!SendPacket('G', 0, data, 1))
            return false;
        const ReadResult r = Read();
        if (r == ReadResult::Cancelled) {
            SendPacket('E', 0, std::string(), 1);
            return false;
        }
        if (r != ReadResult::Packet)
            continue;
        if (m_packet->Type == 'Y' && m_packet->Seq == 0)
            return true;
        if (m_packet->Type == 'E') {
            m_error = reinterpret_cast<const char*>(m_packet->Data);
            return false;
        }
    }
    Fail("No answer from the server");
    return false;
}

} // namespace yax::kermit
