// The send side of the built-in transfers: the batch loop over the file list, the
// YMODEM header block and the XMODEM data blocks with their acknowledgement rules. The
// first header wait hands over to the ZMODEM sender when a "*" arrives.
#pragma once

#include "transfer/engines/ZmodemSender.h"

#include <array>
#include <string>
#include <vector>

namespace yax {

class BatchSender : public EngineBase {
public:
    BatchSender(EngineHost& host, const EngineSettings& settings);

    // The whole send transfer after the frame's set-up: for the batch family the
    // announcement and the ZRQINIT, then the batch. 0 or 128; *cantOpen counts the
    // names that could not be sent.
    int Run(const std::vector<std::string>& files, int* cantOpen);

    int SendBatch(const std::vector<std::string>& files);
    // The hex ZRQINIT that wakes a waiting ZMODEM receiver.
    void SendZrqinit() { m_zmodem.SendZrqinit(); }
    int CantOpen() const { return m_cantOpen; }
    bool ZmodemRunning() const { return m_frames.ZmodemSeen; }

private:
    int SendOneFile(const std::string& name);
    int SendHeaderBlock(const std::string& name, long size);
    int WaitForNak();
    // After a request character: whether the line stays quiet (no text goes on).
    bool LoneRequest();
    int SendFileBlocks(long length);
    int SendBlock(const uint8_t* buf, int number, int length);
    int FillBlock(uint8_t* buf, int length);

    ZFrames m_frames;
    ZmodemSender m_zmodem;
    bool m_crc = false;
    bool m_streaming = false;
    bool m_firstBlock = true;
    bool m_forceLong = false;
    int m_lastChar = 0;
    int m_sent = 0;
    int m_cantOpen = 0;
    int m_filesLeft = 0;
    long m_bytesLeft = 0;
    std::array<uint8_t, 1024> m_buf{};
};

} // namespace yax
