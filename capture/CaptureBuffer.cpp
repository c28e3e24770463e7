// The capture store: byte filter, BS handling, the quarter discard and resizing.
#include "capture/CaptureBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace yax {

namespace {
constexpr unsigned char kBs = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kLf = 0x0a;
constexpr unsigned char kFf = 0x0c;
constexpr unsigned char kCr = 0x0d;
constexpr unsigned char kEsc = 0x1b;
// The line ends as a set of control bytes.
constexpr uint32_t kLineEnds = 1u << kLf | 1u << kFf | 1u << kCr;
} // namespace

void CaptureBuffer::Store(char c) { m_block[m_end++] = c; }

void CaptureBuffer::WriteEndMarker()
{
    // "~" and a NUL follow the contents; they are not part of them.
    if (!m_block)
        return;
    m_block[m_end] = '~';
    m_block[m_end + 1] = 0;
}

void CaptureBuffer::DiscardQuarter()
{
    std::size_t q = std::min(m_capacity / 4, m_end);
    std::memmove(m_block.get(), m_block.get() + q, m_end - q);
    m_end -= q;
    m_dropped += q;
    if (m_mark)
        m_mark = *m_mark > q ? *m_mark - q : 0;
    if (m_onDiscard)
        m_onDiscard(q);
}

bool CaptureBuffer::Append(const char* data, std::size_t n)
{
    if (!m_block)
        return false;
    bool lineEnd = false;
    std::size_t i = 0;
    for (;;) {
        // The block and the fill are kept in locals while a stretch fits.
        char* block = m_block.get();
        std::size_t end = m_end;
        const std::size_t stop = i + std::min(n - i, m_capacity - end);
        int column = m_column;
        for (; i < stop; ++i) {
            auto c = static_cast<unsigned char>(data[i]);
            // Text first: it is nearly every byte.
            if (c >= 0x20) {
                block[end++] = static_cast<char>(c);
                ++column;
            } else if ((kLineEnds >> c) & 1) {
                // Then the line ends: one of every few bytes in short lines.
                block[end++] = static_cast<char>(c);
                column = 0;
                lineEnd = true;
            } else if (c == kBs) {
                // A BS erases only what the current line stored, never a line end.
                if (column > 0) {
                    if (end > 0)
                        --end;
                    --column;
                    if (m_mark && *m_mark > end)
                        m_mark = end;
                }
            } else if (c == kTab || c == kEsc) {
                block[end++] = static_cast<char>(c);
            }
        }
        m_end = end;
        m_column = column;
        // A BS may have freed room: go on while input and room are left.
        if (i < n && m_end < m_capacity)
            continue;
        if (m_end < m_capacity)
            break;
        DiscardQuarter();
        if (i == n)
            break;
    }
    WriteEndMarker();
    return lineEnd;
}

bool CaptureBuffer::Resize(std::size_t newCapacity)
{
    newCapacity = std::max(newCapacity, kMinCapacity);
    std::unique_ptr<char[]> block(new (std::nothrow) char[newCapacity + 2]);
    if (!block)
        return false;
    std::size_t keep = m_end;
    if (newCapacity < keep)
        keep = newCapacity - newCapacity / 4;
    std::size_t dropped = m_end - keep;
    if (keep > 0)
        std::memcpy(block.get(), m_block.get() + dropped, keep);
    if (m_mark)
        m_mark = *m_mark > dropped ? *m_mark - dropped : 0;
    m_block = std::move(block);
    m_dropped += dropped;
    m_capacity = newCapacity;
    m_end = keep;
    WriteEndMarker();
    return true;
}

void CaptureBuffer::Clear()
{
    m_dropped += m_end;
    m_end = 0;
    m_column = 0;
    if (m_mark)
        m_mark = 0;
    WriteEndMarker();
}

void CaptureBuffer::CommitRaw(std::size_t n)
{
    const std::size_t start = m_end;
    m_end += std::min(n, Free());
    // The column follows the committed text, so that a BS after it erases only what
    // its last line holds, never the line end it may have brought.
    int column = 0;
    std::size_t i = m_end;
    while (i > start) {
        const auto c = static_cast<unsigned char>(m_block[i - 1]);
        if (c == kLf || c == kFf || c == kCr)
            break;
        if (c >= 0x20)
            ++column;
        --i;
    }
    m_column = i > start ? column : m_column + column;
    WriteEndMarker();
}

void CaptureBuffer::Release()
{
    m_block.reset();
    m_capacity = 0;
    m_dropped += m_end;
    m_end = 0;
    m_column = 0;
    m_mark.reset();
}

void CaptureBuffer::Mark() { m_mark = m_end; }

std::string CaptureBuffer::TakeSinceMark()
{
    std::string tail;
    if (m_mark && m_block && *m_mark < m_end)
        tail.assign(m_block.get() + *m_mark, m_end - *m_mark);
    m_mark.reset();
    return tail;
}

} // namespace yax
