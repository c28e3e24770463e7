// The tab stops of the emulator: one bit per column, sized to the screen's width.
#pragma once

#include <cstdint>
#include <vector>

namespace yax {

class TabStops {
public:
    explicit TabStops(int columns);

    // A stop at every 8th column (0, 8, 16 ...).
    void Reset();
    void Set(int col);
    void Clear(int col);
    void ClearAll();
    bool IsSet(int col) const;
    // The first stop in from .. last, or -1.
    int Next(int from, int last) const;

private:
    int m_columns;
    std::vector<uint8_t> m_bits;
};

} // namespace yax
