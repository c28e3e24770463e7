// The Kermit plug-in's settings: the 40-byte record kept as one raw item in the user
// profile, its defaults, and the bounds applied to a record read from the profile or
// entered in the options dialog, so that no value can break the packet format.
#pragma once

#include <cstdint>

namespace yax::kermit {

struct KermitSettings {
    int32_t BreakChar;     // shown and stored; the protocol does not use it
    int32_t QuoteChar;     // my control prefix (QCTL)
    int32_t PadChar;       // my padding character (PADC)
    int32_t EolChar;       // my packet terminator (EOL)
    int32_t PacketBytes;   // my maximum packet length (MAXL)
    int32_t PadCount;      // my padding count (NPAD)
    int32_t Timeout;       // seconds to wait for each received byte; my TIME
    int32_t Attempts;      // tries per packet
    int32_t EightBit;      // 1 = 8-bit transfer, 0 = 7-bit text mode
    int32_t AutoDownload;  // 1 = a received Send-Init starts a download
};
static_assert(sizeof(KermitSettings) == 40, "the profile item is 40 bytes");

constexpr const char* kProfileApp = "Yaxlink PIPs";
constexpr const char* kProfileKey = "Kermit Vantrel";

KermitSettings DefaultSettings();

// Brings every field into the range the protocol can carry; a value outside it takes
// its default. Returns true when nothing had to be changed.
bool ClampSettings(KermitSettings& settings);

// Whether ch may serve as a control prefix: a printable character of 33..62 or 96..126.
bool ValidPrefix(int ch);

} // namespace yax::kermit
