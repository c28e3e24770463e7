// Defaults and bounds of the Kermit settings record.
#include "plugins/kermit/KermitSettings.h"

namespace yax::kermit {

KermitSettings DefaultSettings()
{
    KermitSettings s{};
    s.BreakChar = 4;
    s.QuoteChar = '#';
    s.PadChar = 0;
    s.EolChar = 10;
    s.PacketBytes = 94;
    s.PadCount = 0;
    s.Timeout = 5;
    s.Attempts = 6;
    s.EightBit = 1;
    s.AutoDownload = 1;
    return s;
}

bool ValidPrefix(int ch)
{
    return (ch >= 33 && ch <= 62) || (ch >= 96 && ch <= 126);
}

namespace {

bool Keep(int32_t& field, bool ok, int32_t fallback)
{
    if (ok)
        return true;
    field = fallback;
    return false;
}

} // namespace

bool ClampSettings(KermitSettings& s)
{
    const KermitSettings d = DefaultSettings();
    bool ok = true;
    ok &= Keep(s.BreakChar, s.BreakChar >= 0 && s.BreakChar <= 127, d.BreakChar);
    ok &= Keep(s.QuoteChar, ValidPrefix(s.QuoteChar), d.QuoteChar);
    // Padding and the terminator must be control characters: a printable one would be
    // taken for packet text by the other side.
    ok &= Keep(s.PadChar, (s.PadChar >= 0 && s.PadChar < 32) || s.PadChar == 127, d.PadChar);
    ok &= Keep(s.EolChar, s.EolChar >= 1 && s.EolChar < 32, d.EolChar);
    // A packet needs room for its header, check and at least one prefixed character.
    ok &= Keep(s.PacketBytes, s.PacketBytes >= 20 && s.PacketBytes <= 94, d.PacketBytes);
    ok &= Keep(s.PadCount, s.PadCount >= 0 && s.PadCount <= 94, d.PadCount);
    ok &= Keep(s.Timeout, s.Timeout >= 1 && s.Timeout <= 94, d.Timeout);
    ok &= Keep(s.Attempts, s.Attempts >= 1 && s.Attempts <= 99, d.Attempts);
    ok &= Keep(s.EightBit, s.EightBit == 0 || s.EightBit == 1, d.EightBit);
    ok &= Keep(s.AutoDownload, s.AutoDownload == 0 || s.AutoDownload == 1, d.AutoDownload);
    return ok;
}

} // namespace yax::kermit
