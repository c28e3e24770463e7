// The line settings of the open device through termios2, which takes any bit rate:
// saved at open, written back at close, and built from the options in between.
#pragma once

#include <string>

namespace yax {

struct LineRequest {
    int Baud = 0;        // bits per second; 0 or less keeps the current rate
    int DataBits = 8;    // 5 to 8
    int Parity = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int StopBits = 1;    // 1 or 2
    bool XonXoff = false;
    bool RtsCts = false;
};

// Remembers the settings the device has now; false when it is not a terminal line.
bool SaveLine(int fd);
// Writes the remembered settings back.
void RestoreLine(int fd);
// Raw 8-bit line with reads that return at once, and the requested framing and flow
// control. Returns false when the device refused the settings.
bool ApplyLine(int fd, const LineRequest& request);

// The bit rate the driver really runs at (0 when it cannot be read).
long GrantedRate(int fd);
// The message for a rate asked of a device that runs at another (a difference above 3 %,
// which a UART's clock divider never needs) or refused the settings (granted 0); empty
// when the rate is fine.
std::string RateRefusalText(const std::string& device, long asked, long granted);
// Whether the line runs RTS/CTS flow control now.
bool LineHasRtsCts(int fd);

} // namespace yax
