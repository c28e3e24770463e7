// The line tail slides forward in a buffer twice its size, so that dropping the
// oldest character costs nothing; only when the end of the buffer is reached is the
// text moved back to the start.
#include "terminal/LineTail.h"

#include <cstring>

namespace yax {

void LineTail::Set(const char* text, int len)
{
    len = len < 0 ? 0 : (len > kMax ? kMax : len);
    std::memcpy(m_buf, text, static_cast<std::size_t>(len));
    m_start = 0;
    m_len = len;
    m_buf[len] = 0;
}

void LineTail::AppendLong(const char* text, int n)
{
    if (n <= 0)
        return;
    if (n >= kMax) {
        std::memcpy(m_buf, text + n - kMax, kMax);
        m_start = 0;
        m_len = kMax;
    } else {
        if (m_start + m_len + n >= kBufSize)
            Compact();
        std::memcpy(m_buf + m_start + m_len, text, static_cast<std::size_t>(n));
        m_len += n;
        if (m_len > kMax) {
            m_start += m_len - kMax;
            m_len = kMax;
        }
    }
    m_buf[m_start + m_len] = 0;
}

void LineTail::Compact()
{
    std::memmove(m_buf, m_buf + m_start, m_len);
    m_start = 0;
}

} // namespace yax
