// Counting the line feeds of a text for the scroll look-ahead.
#include "terminal/ScrollLookAhead.h"

#include <algorithm>

namespace yax {

namespace {
// Whether an SGR parameter can change the background of lines scrolled in later:
// reverse video and the background colours.
bool ChangesBackground(int v)
{
    return v == 7 || (v >= 40 && v <= 47) || (v >= 100 && v <= 107);
}
} // namespace

int LookAheadLines(const uint8_t* text, int n)
{
    int lines = 0;
    for (int i = 0; i < n; ++i) {
        switch (text[i]) {
        case '\n':
            ++lines;
            break;
        case '\a':
            return 0;
        case 0x1B: {
            int j = i + 1;
            int value = 0;
            bool background = false;
            for (; j < n && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == '['); ++j) {
                if (text[j] >= '0' && text[j] <= '9') {
                    value = std::min(value * 10 + (text[j] - '0'), 1000);
                    continue;
                }
                background = background || ChangesBackground(value);
                value = 0;
            }
            background = background || ChangesBackground(value);
            if (j < n && (text[j] == 'm' ? background : text[j] != 'C'))
                return 0;
            i = j;
            break;
        }
        default:
            break;
        }
    }
    return lines;
}

} // namespace yax
