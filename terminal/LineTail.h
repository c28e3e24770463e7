// The line tail: the last received characters of the current line, NUL-terminated,
// at most 254 between bytes (an append that makes 255 drops the oldest). The receive
// triggers match against it; scripts read it as their last line.
#pragma once

namespace yax {

class LineTail {
public:
    static constexpr int kMax = 254;

    LineTail() { Clear(); }

    const char* Text() const { return m_buf + m_start; }
    int Length() const { return m_len; }
    void Clear()
    {
        m_start = 0;
        m_len = 0;
        m_buf[0] = 0;
    }
    // Replaces the text (a script's result), keeping at most kMax characters.
    void Set(const char* text, int len);
    // A BS removes the last character; any other byte is appended.
    void Update(char ch)
    {
        if (ch == '\b') {
            if (m_len > 0)
                --m_len;
        } else {
            if (m_start + m_len + 1 >= kBufSize)
                Compact();
            m_buf[m_start + m_len++] = ch;
            if (m_len > kMax) {
                ++m_start;
                --m_len;
            }
        }
        m_buf[m_start + m_len] = 0;
    }

    // The same as Update for each of n characters none of which is a BS.
    void Append(const char* text, int n)
    {
        // The usual piece is short and fits: copied in place.
        if (n > 0 && n <= 8 && m_len + n <= kMax && m_start + m_len + n < kBufSize) {
            char* at = m_buf + m_start + m_len;
            for (int i = 0; i < n; ++i)
                at[i] = text[i];
            m_len += n;
            at[n] = 0;
            return;
        }
        AppendLong(text, n);
    }

private:
    void AppendLong(const char* text, int n);
    void Compact();

    static constexpr int kBufSize = 512;

    char m_buf[kBufSize];
    int m_start = 0;
    int m_len = 0;
};

} // namespace yax
