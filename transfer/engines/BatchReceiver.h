// The receive side of the built-in transfers: the XMODEM single file, the YMODEM batch
// with its header blocks, and the ZMODEM attempt that comes first for "rz".
#pragma once

#include "transfer/engines/ZmodemReceiver.h"

#include <array>
#include <string>

namespace yax {

class BatchReceiver : public EngineBase {
public:
    BatchReceiver(EngineHost& host, const EngineSettings& settings);

    // The whole receive after the frame's set-up: 0 or 128, with the cancel sequence
    // sent (twice when no ZMODEM header was seen) on failure.
    int Run(const std::string& path);

    int ReceiveFiles(const std::string& path);
    bool ZmodemSeen() const { return m_frames.ZmodemSeen; }

private:
    int ReceiveHeaderBlock(uint8_t* buf);
    int ReceiveBlock(uint8_t* buf, int firstTimeout);
    int ReceiveFileBlocks();
    int Fail();
    // YMODEM-g: "G" asks for blocks without acknowledgements.
    bool Streaming() const { return m_settings.Streaming && m_settings.Zmodem; }
    uint8_t RequestChar() const;

    ZFrames m_frames;
    ZmodemReceiver m_zmodem;
    bool m_crc = false;
    bool m_firstBlock = true;
    int m_blockLength = 128;
    int m_lastChar = 0;
    long m_bytesLeft = 0;
    std::array<std::array<uint8_t, 1025>, 2> m_blocks{};
    std::array<int, 2> m_lengths{};
};

} // namespace yax
