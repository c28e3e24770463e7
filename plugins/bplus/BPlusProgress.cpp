#include "plugins/bplus/BPlusProgress.h"

#include <cstdio>

namespace yax::bplus {

void ProgressState::Start(int64_t nowSeconds)
{
    m_texts = ProgressTexts{};
    m_sizeKnown = false;
    m_size = 0;
    m_bytes = 0;
    m_errors = 0;
    m_start = nowSeconds;
}

void ProgressState::SetMode(bool sending, bool ascii, bool crc)
{
    m_sending = sending;
    m_texts.Mode = std::string(sending ? "Transmit" : "Receive") + " " + (ascii ? "ASCII" : "BINARY");
    if (crc)
        m_texts.Mode += " (CRC)";
}

std::string MinutesSeconds(int64_t seconds)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

const ProgressTexts& ProgressState::Texts(int64_t nowSeconds)
{
    char buf[160];
    m_texts.FileSize.clear();
    if (m_sizeKnown) {
        std::snprintf(buf, sizeof buf, "%lld bytes", static_cast<long long>(m_size));
        m_texts.FileSize = buf;
    }
    const int64_t elapsed = nowSeconds - m_start;
    std::string suffix;
    int64_t percent = 0;
    if (m_sending) {
        if (m_size > 0)
            percent = m_bytes * 100 / m_size;
        // The estimate leaves out the first block's worth of bytes (the line's start-up);
        // until more than that has gone out there is nothing to divide by.
        if (elapsed < 0)
            suffix = ", bad time";
        else if (elapsed > 14 && m_bytes > 520 && m_size > 0)
            suffix = ", end ~ " + MinutesSeconds(elapsed * m_size / (m_bytes - 520));
        std::snprintf(buf, sizeof buf, "%lld bytes sent (%lld%%%s)", static_cast<long long>(m_bytes),
                      static_cast<long long>(percent), suffix.c_str());
    } else {
        int64_t count = m_bytes;
        if (m_sizeKnown && m_size > 0 && m_size >= m_bytes && m_size - m_bytes < 4)
            count = m_size;
        if (m_size > 0)
            percent = count * 100 / m_size;
        if (percent > 100)
            percent = 100;
        if (elapsed < 0)
            suffix = ", bad time";
        else if (elapsed > 14 && count > 0 && m_size > 0)
            suffix = ", end ~ " + MinutesSeconds(elapsed * m_size / count);
        std::snprintf(buf, sizeof buf, "%lld bytes received (%lld%%%s)", static_cast<long long>(count),
                      static_cast<long long>(percent), suffix.c_str());
    }
    m_texts.Progress = buf;
    return m_texts;
}

} // namespace yax::bplus
