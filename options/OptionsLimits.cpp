// Text ends and number ranges of the options record.
#include "options/OptionsLimits.h"

#include "options/OptionsFields.h"

#include <cstring>

namespace yax {

// Walks the field table, so each Text entry it lists is terminated. Example: Macros[3] gets a NUL
// at its byte 127, which is the last of its 128.
void OptionsTerminateTexts(Options& o)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&o);
    for (const OptionField& f : OptionFields())
        if (f.Type == FieldType::Text && f.Offset != 0)   // the signature is no text
            bytes[f.Offset + f.Size - 1] = 0;
}

std::vector<std::string> OptionsClampNumbers(Options& o)
{
    std::vector<std::string> messages;
    // A value inside low..high is kept as it is. Otherwise it is replaced by used, and one message
    // reports both values.
    auto clamp = [&messages](int32_t& value, const char* name, int low, int high, int used) {
        if (value >= low && value <= high)
            return;
        messages.push_back(std::string(name) + " " + std::to_string(value) + " is out of range (" +
                           std::to_string(low) + " to " + std::to_string(high) + "); " +
                           std::to_string(used) + " is used");
        value = used;
    };
    // Example: 100000 becomes 65536, while 0 or a negative size becomes 128.
    clamp(o.CaptureSizeK, "Capture size (K)", kCaptureSizeMinK, kCaptureSizeMaxK,
          o.CaptureSizeK > kCaptureSizeMaxK ? kCaptureSizeMaxK : 128);
    // Both delays fall back to 0 when negative and to their maximum when too large.
    clamp(o.BreakTime, "Break time (ms)", 0, kBreakTimeMaxMs, o.BreakTime > kBreakTimeMaxMs ? kBreakTimeMaxMs : 0);
    clamp(o.AsciiCharDelay, "Character delay (ms)", 0, kCharDelayMaxMs,
          o.AsciiCharDelay > kCharDelayMaxMs ? kCharDelayMaxMs : 0);
    return messages;
}

std::string OptionsImageProblem(const unsigned char* data, std::size_t size)
{
    if (size < kOptionsSize)
        return "too short (" + std::to_string(size) + " bytes, an options file has " +
               std::to_string(kOptionsSize) + ")";
    if (std::memcmp(data, kOptionsMagic, 4) != 0)
        return "not an options file";
    // The four version characters compare byte by byte, unsigned, so "0.95" sorts below "0.96".
    if (std::memcmp(data + 4, "0.96", 4) < 0) {
        std::string version;
        // Bytes that cannot be printed show as ?, so the message stays readable.
        for (int i = 4; i < 8; ++i)
            version += data[i] >= 0x20 && data[i] < 0x7f ? static_cast<char>(data[i]) : '?';
        return "version " + version + " is older than 0.96";
    }
    return {};
}

} // namespace yax
