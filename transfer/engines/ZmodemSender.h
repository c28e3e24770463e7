// The ZMODEM sender: the receiver-parameter exchange, the file header, the streamed
// data with its subpacket ends, adaptive length and buffer re-use, the reverse-channel
// checks, the acknowledgement wait and the end exchange.
#pragma once

#include "transfer/engines/ZmodemFrames.h"

#include <array>

namespace yax {

class ZmodemSender {
public:
    ZmodemSender(EngineBase& engine, ZFrames& frames);

    // The hex ZRQINIT that wakes a waiting receiver.
    void SendZrqinit();
    int ZSenderInit();
    // `info`: name, NUL, length text, NUL. 0, ZSKIP or -1.
    int ZSendFile(const uint8_t* info, int length, long fileSize);
    void ZSenderEnd();

    int BlockLength() const { return m_blockLength; }
    long ReceiverBufferSize() const { return m_rxBufferSize; }

private:
    int ZSendData();
    int ZSyncSender(bool waitAck);
    // Reads the reverse channel while input waits; a header start gives a new answer
    // (stored in *answer, result true).
    bool DrainReverse(int* answer);
    // Looks at waiting reverse-channel input between pieces of data; true when the
    // receiver's answer (in *answer) must be acted on.
    bool CheckReverse(int* answer);
    void SeekTo(uint32_t position);
    // Bytes that may stay queued ahead of the line: about 15 ms of line time.
    int QueueAhead() const;

    EngineBase& m_engine;
    EngineHost& m_host;
    ZFrames& m_frames;

    bool m_wantCrc32 = true;
    uint8_t m_rxFlags = 0;
    long m_rxBufferSize = 16384;
    int m_blockLength = 128;
    uint32_t m_txPos = 0;
    uint32_t m_lastAck = 0;
    uint32_t m_lastSync = 0;
    uint32_t m_byteCount = 0;
    long m_fileSize = 0;
    int m_repeats = 0;
    int m_junk = 0;
    int m_good = 0;
    bool m_failedSeek = false;
    int m_unlooked = 0;  // data sent since the last look at the queue and the reverse channel

    // The last subpacket read from the file, sent again without reading on a
    // repositioning to its start.
    std::array<uint8_t, 1024> m_buf{};
    uint32_t m_bufPos = 0;
    int m_bufLen = 0;
    bool m_bufAtEnd = false;
    bool m_bufValid = false;
    bool m_reuse = false;
};

} // namespace yax
