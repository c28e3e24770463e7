#include "plugins/bplus/BPlusSettings.h"

namespace yax::bplus {

BPlusSettings LoadSettings(const PipHost* host)
{
    BPlusSettings defaults;
    if (!host || !host->profileRead)
        return defaults;
    BPlusSettings stored;
    if (host->profileRead(kProfileApp, kProfileKey, &stored, sizeof stored) != static_cast<int>(sizeof stored))
        return defaults;
    BPlusSettings s = defaults;
    if (stored.Timeout >= 1 && stored.Timeout <= kMaxSettingValue)
        s.Timeout = stored.Timeout;
    if (stored.Attempts >= 1 && stored.Attempts <= kMaxSettingValue)
        s.Attempts = stored.Attempts;
    s.DisableEnq = stored.DisableEnq != 0;
    s.DisableEnqMessage = stored.DisableEnqMessage != 0;
    return s;
}

bool SaveSettings(const PipHost* host, const BPlusSettings& settings)
{
    if (!host || !host->profileWrite)
        return false;
    return host->profileWrite(kProfileApp, kProfileKey, &settings, sizeof settings) == 0;
}

} // namespace yax::bplus
