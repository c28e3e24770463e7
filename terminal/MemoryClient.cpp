// The in-memory terminal client.
#include "terminal/MemoryClient.h"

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
