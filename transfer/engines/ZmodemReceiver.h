// The ZMODEM receiver: the ZRINIT exchange with ZSINIT, ZFILE, ZFREECNT and ZCOMMAND
// (shown, never executed), the file loop with its retries and resume, and the end
// exchange.
#pragma once

#include "transfer/engines/ZmodemFrames.h"

#include <array>
#include <string>

namespace yax {

class ZmodemReceiver {
public:
    ZmodemReceiver(EngineBase& engine, ZFrames& frames) : m_engine(engine), m_host(engine.Host()), m_frames(frames) {}

    // 0 (not ZMODEM), ZFILE, ZCOMPL or -1.
    int ZReceiverInit();
    int ZReceiveFiles(const std::string& path);
    void ZReceiverEnd();

private:
    int ZReceiveFile(const std::string& path);
    void SendAttention();
    bool Retry(int* retries, int failId);

    EngineBase& m_engine;
    EngineHost& m_host;
    ZFrames& m_frames;

    int m_nextType = ZRINIT;
    uint32_t m_rxPos = 0;
    int m_conversion = 0;
    int m_management = 0;
    std::string m_attention;
    // The file-information block of the last ZFILE, NUL-terminated.
    std::array<uint8_t, 8193> m_info{};
    int m_infoLength = 0;
    std::array<uint8_t, 8193> m_buf{};
};

} // namespace yax
