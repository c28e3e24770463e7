// Tab stops as a bit map of the screen's columns.
#include "terminal/TabStops.h"

#include <algorithm>

namespace yax {

TabStops::TabStops(int columns) : m_columns(std::max(columns, 1)), m_bits((m_columns + 7) / 8)
{
    Reset();
}

void TabStops::Reset()
{
    std::fill(m_bits.begin(), m_bits.end(), uint8_t{1});
}

void TabStops::Set(int col)
{
    if (col >= 0 && col < m_columns)
        m_bits[col / 8] |= static_cast<uint8_t>(1 << (col % 8));
}

void TabStops::Clear(int col)
{
    if (col >= 0 && col < m_columns)
        m_bits[col / 8] &= static_cast<uint8_t>(~(1 << (col % 8)));
}

void TabStops::ClearAll()
{
    std::fill(m_bits.begin(), m_bits.end(), uint8_t{0});
}

bool TabStops::IsSet(int col) const
{
    return col >= 0 && col < m_columns && (m_bits[col / 8] >> (col % 8) & 1) != 0;
}

int TabStops::Next(int from, int last) const
{
    for (int c = std::max(from, 0); c <= std::min(last, m_columns - 1); ++c)
        if (IsSet(c))
            return c;
    return -1;
}

} // namespace yax
