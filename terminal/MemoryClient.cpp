// The in-memory terminal client.
#include "terminal/MemoryClient.h"

#include <algorithm>

namespace yax {

void MemoryClient::SetInput(const char* data, std::size_t n)
{
    m_input = data;
    m_inputSize = n;
    m_inputPos = 0;
}

int MemoryClient::ReadByte()
{
    if (m_inputPos >= m_inputSize)
        return 256;
    return static_cast<unsigned char>(m_input[m_inputPos++]);
}

int MemoryClient::PeekReceived(const uint8_t*& data)
{
    data = reinterpret_cast<const uint8_t*>(m_input) + m_inputPos;
    return static_cast<int>(std::min<std::size_t>(m_inputSize - m_inputPos, 1 << 20));
}

void MemoryClient::TakeReceived(int n)
{
    if (n > 0)
        m_inputPos += std::min(static_cast<std::size_t>(n), m_inputSize - m_inputPos);
}

void MemoryClient::Capture(const char* bytes, int n)
{
    if (KeepCapture)
        Captured.append(bytes, n);
}

bool MemoryClient::OpenPrinter()
{
    if (!PrinterAvailable)
        return false;
    ++PrinterOpens;
    return true;
}

} // namespace yax
