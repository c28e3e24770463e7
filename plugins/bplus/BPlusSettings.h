// The plug-in's settings: one 16-byte item in the user profile, application
// "Yaxlink PIPs", key "Compuserve Vantrel".
#pragma once

#include "plugins/PipAbi.h"

#include <cstdint>

namespace yax::bplus {

struct BPlusSettings {
    int32_t Timeout = 30;          // seconds to wait for each received byte
    int32_t Attempts = 10;         // errors allowed while reading one packet
    int32_t DisableEnq = 0;        // 1: no triggers, the host never starts the plug-in
    int32_t DisableEnqMessage = 0; // 1: no ENQ notice in the terminal
};
static_assert(sizeof(BPlusSettings) == 16, "the profile item is 16 bytes");

constexpr const char* kProfileApp = "Yaxlink PIPs";
constexpr const char* kProfileKey = "Compuserve Vantrel";
// Both numbers are entered as at most three digits.
constexpr int32_t kMaxSettingValue = 999;

// Defaults, overlaid by the profile item when the host has one of the right size.
// Values out of range (a damaged or foreign item) fall back to their defaults.
BPlusSettings LoadSettings(const PipHost* host);
// Writes the item; false when the host cannot store it.
bool SaveSettings(const PipHost* host, const BPlusSettings& settings);

} // namespace yax::bplus
