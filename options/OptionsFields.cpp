// The option fields by name. The order is the order of the record, so a listing reads
// like the file.
#include "options/OptionsFields.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace yax {

namespace {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// One entry per field: its name, its byte offset into Options, how its bytes are read and its
// width. Listings and lookups walk this array in order, so the first entry with a given name is
// the one found. Int entries carry the literal widths 4 and 2, but the readers and writers below
// copy numbers by Type and never read Size for them. The Text entry at offset 0 is singled out by
// FieldValueText and OptionsTerminateTexts, so any other Text entry put at offset 0 would be
// handled like it. CostPerUnit sits 5 bytes into the UnitLength area, right after the 5 bytes of
// UnitLength[0].
const OptionField kFields[] = {
    {"Signature", offsetof(Options, Signature), FieldType::Text, 28},
    {"Baud", offsetof(Options, Baud), FieldType::Int32, 4},
    {"BreakTime", offsetof(Options, BreakTime), FieldType::Int32, 4},
    {"DataBits", offsetof(Options, DataBits), FieldType::Int32, 4},
    {"StopBits", offsetof(Options, StopBits), FieldType::Int32, 4},
    {"Parity", offsetof(Options, Parity), FieldType::Int32, 4},
    {"RtsCts", offsetof(Options, RtsCts), FieldType::Int32, 4},
    {"XonXoff", offsetof(Options, XonXoff), FieldType::Int32, 4},
    {"ValidCd", offsetof(Options, ValidCd), FieldType::Int32, 4},
    {"AutoSpeed", offsetof(Options, AutoSpeed), FieldType::Int32, 4},
    {"DsrHandshake", offsetof(Options, DsrHandshake), FieldType::Int32, 4},
    {"DestructiveBs", offsetof(Options, DestructiveBs), FieldType::Int32, 4},
    {"ShowCtrlChars", offsetof(Options, ShowCtrlChars), FieldType::Int32, 4},
    {"HexDump", offsetof(Options, HexDump), FieldType::Int32, 4},
    {"StripHighBit", offsetof(Options, StripHighBit), FieldType::Int32, 4},
    {"LocalEcho", offsetof(Options, LocalEcho), FieldType::Int32, 4},
    {"SendEcho", offsetof(Options, SendEcho), FieldType::Int32, 4},
    {"CrToCrLf", offsetof(Options, CrToCrLf), FieldType::Int32, 4},
    {"Beep", offsetof(Options, Beep), FieldType::Int32, 4},
    {"ScrollLockMode", offsetof(Options, ScrollLockMode), FieldType::Int32, 4},
    {"CaptureSizeK", offsetof(Options, CaptureSizeK), FieldType::Int32, 4},
    {"LogState", offsetof(Options, LogState), FieldType::Int32, 4},
    {"SessionHeaders", offsetof(Options, SessionHeaders), FieldType::Int32, 4},
    {"LogAppend", offsetof(Options, LogAppend), FieldType::Int32, 4},
    {"ColorBackground", offsetof(Options, ColorBackground), FieldType::Int16, 2},
    {"ColorForeground", offsetof(Options, ColorForeground), FieldType::Int16, 2},
    {"ColorItalic", offsetof(Options, ColorItalic), FieldType::Int16, 2},
    {"ColorBlink", offsetof(Options, ColorBlink), FieldType::Int16, 2},
    {"Protocol", offsetof(Options, Protocol), FieldType::Int32, 4},
    {"XmodemCrc", offsetof(Options, XmodemCrc), FieldType::Int32, 4},
    {"XmodemBlock1k", offsetof(Options, XmodemBlock1k), FieldType::Int32, 4},
    {"ChopPads", offsetof(Options, ChopPads), FieldType::Int32, 4},
    {"AsciiCharDelay", offsetof(Options, AsciiCharDelay), FieldType::Int32, 4},
    {"AlwaysDiscard", offsetof(Options, AlwaysDiscard), FieldType::Int32, 4},
    {"AutoTransfer", offsetof(Options, AutoTransfer), FieldType::Int32, 4},
    {"AsciiCrToCrLf", offsetof(Options, AsciiCrToCrLf), FieldType::Int32, 4},
    {"StartTaps", offsetof(Options, StartTaps), FieldType::Int32, 4},
    {"TimeCritical", offsetof(Options, TimeCritical), FieldType::Int32, 4},
    {"RenameOldFile", offsetof(Options, RenameOldFile), FieldType::Int32, 4},
    {"FileExists", offsetof(Options, FileExists), FieldType::Int32, 4},
    {"Emulation", offsetof(Options, Emulation), FieldType::Int32, 4},
    {"SwapDelBs", offsetof(Options, SwapDelBs), FieldType::Int32, 4},
    {"LogDiscardCtrl", offsetof(Options, LogDiscardCtrl), FieldType::Int32, 4},
    {"NoVt100Keypad", offsetof(Options, NoVt100Keypad), FieldType::Int32, 4},
    {"UnitLength[0]", offsetof(Options, UnitLength) + 0 * sizeof(UnitSlot), FieldType::Text, 5},
    {"CostPerUnit", offsetof(Options, UnitLength) + 5, FieldType::Text, 5},
    {"UnitLength[1]", offsetof(Options, UnitLength) + 1 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[2]", offsetof(Options, UnitLength) + 2 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[3]", offsetof(Options, UnitLength) + 3 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[4]", offsetof(Options, UnitLength) + 4 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[5]", offsetof(Options, UnitLength) + 5 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[6]", offsetof(Options, UnitLength) + 6 * sizeof(UnitSlot), FieldType::Text, 5},
    {"UnitLength[7]", offsetof(Options, UnitLength) + 7 * sizeof(UnitSlot), FieldType::Text, 5},
    {"TimerDisplay", offsetof(Options, TimerDisplay), FieldType::Int32, 4},
    {"UnitZone", offsetof(Options, UnitZone), FieldType::Int32, 4},
    {"WarnPercent", offsetof(Options, WarnPercent), FieldType::Int32, 4},
    {"SaveOnExit", offsetof(Options, SaveOnExit), FieldType::Int32, 4},
    {"WarnHighSpeed", offsetof(Options, WarnHighSpeed), FieldType::Int32, 4},
    {"ConfirmClear", offsetof(Options, ConfirmClear), FieldType::Int32, 4},
    {"ConfirmExit", offsetof(Options, ConfirmExit), FieldType::Int32, 4},
    {"MacrosLocked", offsetof(Options, MacrosLocked), FieldType::Int32, 4},
    {"ConfirmHangup", offsetof(Options, ConfirmHangup), FieldType::Int32, 4},
    {"ConfirmDelete", offsetof(Options, ConfirmDelete), FieldType::Int32, 4},
    {"LogName", offsetof(Options, LogName), FieldType::Text, sizeof(Options::LogName)},
    {"Password", offsetof(Options, Password), FieldType::Text, sizeof(Options::Password)},
    {"ModemInit", offsetof(Options, ModemInit), FieldType::Text, sizeof(Options::ModemInit)},
    {"DialPrefix", offsetof(Options, DialPrefix), FieldType::Text, sizeof(Options::DialPrefix)},
    {"DialSuffix", offsetof(Options, DialSuffix), FieldType::Text, sizeof(Options::DialSuffix)},
    {"ModemEscape", offsetof(Options, ModemEscape), FieldType::Text, sizeof(Options::ModemEscape)},
    {"ModemHangup", offsetof(Options, ModemHangup), FieldType::Text, sizeof(Options::ModemHangup)},
    {"Printer", offsetof(Options, Printer), FieldType::Text, sizeof(Options::Printer)},
    {"InitOnLoad", offsetof(Options, InitOnLoad), FieldType::Int32, 4},
    {"DtrHangup", offsetof(Options, DtrHangup), FieldType::Int32, 4},
    {"InitWithCarrier", offsetof(Options, InitWithCarrier), FieldType::Int32, 4},
    {"DownloadPath", offsetof(Options, DownloadPath), FieldType::Text, sizeof(Options::DownloadPath)},
    {"UploadPath", offsetof(Options, UploadPath), FieldType::Text, sizeof(Options::UploadPath)},
    {"LogPath", offsetof(Options, LogPath), FieldType::Text, sizeof(Options::LogPath)},
    {"ScriptPath", offsetof(Options, ScriptPath), FieldType::Text, sizeof(Options::ScriptPath)},
    {"OptionsPath", offsetof(Options, OptionsPath), FieldType::Text, sizeof(Options::OptionsPath)},
    {"CallLogFile", offsetof(Options, CallLogFile), FieldType::Text, sizeof(Options::CallLogFile)},
    {"ShellProgram", offsetof(Options, ShellProgram), FieldType::Text, sizeof(Options::ShellProgram)},
    {"EditorProgram", offsetof(Options, EditorProgram), FieldType::Text, sizeof(Options::EditorProgram)},
    {"AsciiUploadPath", offsetof(Options, AsciiUploadPath), FieldType::Text, sizeof(Options::AsciiUploadPath)},
    {"MailDownloadPath", offsetof(Options, MailDownloadPath), FieldType::Text, sizeof(Options::MailDownloadPath)},
    {"Macros[0]", offsetof(Options, Macros) + 0 * 128, FieldType::Text, 128},
    {"Macros[1]", offsetof(Options, Macros) + 1 * 128, FieldType::Text, 128},
    {"Macros[2]", offsetof(Options, Macros) + 2 * 128, FieldType::Text, 128},
    {"Macros[3]", offsetof(Options, Macros) + 3 * 128, FieldType::Text, 128},
    {"Macros[4]", offsetof(Options, Macros) + 4 * 128, FieldType::Text, 128},
    {"Macros[5]", offsetof(Options, Macros) + 5 * 128, FieldType::Text, 128},
    {"Macros[6]", offsetof(Options, Macros) + 6 * 128, FieldType::Text, 128},
    {"Macros[7]", offsetof(Options, Macros) + 7 * 128, FieldType::Text, 128},
    {"Macros[8]", offsetof(Options, Macros) + 8 * 128, FieldType::Text, 128},
    {"Macros[9]", offsetof(Options, Macros) + 9 * 128, FieldType::Text, 128},
    {"Macros[10]", offsetof(Options, Macros) + 10 * 128, FieldType::Text, 128},
    {"Macros[11]", offsetof(Options, Macros) + 11 * 128, FieldType::Text, 128},
    {"Macros[12]", offsetof(Options, Macros) + 12 * 128, FieldType::Text, 128},
    {"Macros[13]", offsetof(Options, Macros) + 13 * 128, FieldType::Text, 128},
    {"Macros[14]", offsetof(Options, Macros) + 14 * 128, FieldType::Text, 128},
    {"Macros[15]", offsetof(Options, Macros) + 15 * 128, FieldType::Text, 128},
    {"Macros[16]", offsetof(Options, Macros) + 16 * 128, FieldType::Text, 128},
    {"Macros[17]", offsetof(Options, Macros) + 17 * 128, FieldType::Text, 128},
    {"Macros[18]", offsetof(Options, Macros) + 18 * 128, FieldType::Text, 128},
    {"Macros[19]", offsetof(Options, Macros) + 19 * 128, FieldType::Text, 128},
    {"Macros[20]", offsetof(Options, Macros) + 20 * 128, FieldType::Text, 128},
    {"Macros[21]", offsetof(Options, Macros) + 21 * 128, FieldType::Text, 128},
    {"Macros[22]", offsetof(Options, Macros) + 22 * 128, FieldType::Text, 128},
    {"Macros[23]", offsetof(Options, Macros) + 23 * 128, FieldType::Text, 128},
    {"InitialHelp", offsetof(Options, InitialHelp), FieldType::Int32, 4},
    {"ToolbarVisible", offsetof(Options, ToolbarVisible), FieldType::Int32, 4},
    {"StatusLine", offsetof(Options, StatusLine), FieldType::Int32, 4},
    {"QuoteSmart", offsetof(Options, QuoteSmart), FieldType::Int32, 4},
    {"QuoteLimit", offsetof(Options, QuoteLimit), FieldType::Int32, 4},
    {"FontWidth", offsetof(Options, FontWidth), FieldType::Int32, 4},
    {"FontHeight", offsetof(Options, FontHeight), FieldType::Int32, 4},
    {"AlwaysQuick", offsetof(Options, AlwaysQuick), FieldType::Int32, 4},
    {"TopOnCarrier", offsetof(Options, TopOnCarrier), FieldType::Int32, 4},
    {"ChatField", offsetof(Options, ChatField), FieldType::Int32, 4},
    {"Scrolling", offsetof(Options, Scrolling), FieldType::Int32, 4},
    {"LedMode", offsetof(Options, LedMode), FieldType::Int32, 4},
    {"BigCursor", offsetof(Options, BigCursor), FieldType::Int32, 4},
    {"LargeToolbar", offsetof(Options, LargeToolbar), FieldType::Int32, 4},
    {"TopAfterTransfer", offsetof(Options, TopAfterTransfer), FieldType::Int32, 4},
};
#pragma GCC diagnostic pop

// Quotes at most max bytes for display and stops at the first NUL, so a field with no NUL is read
// to its last byte and no further. Example: the bytes a, quote, b and 0x07 give "a\"b\x07" with
// the surrounding quotes.
std::string Escaped(const char* text, std::size_t max)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < max && text[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Quote and backslash get a backslash before them, so Unescaped can tell them from the
        // closing quote and from escapes.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Undoes Escaped(); also accepts an unquoted text as it stands.
std::string Unescaped(const std::string& value)
{
    // Only a value quoted at both ends is unescaped. Anything else, a lone quote character
    // included, is taken as it stands, so a plain word such as prn sets the field as typed.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string out;
    // i runs over the characters between the two quotes only.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        // A backslash is an escape only when a character other than the closing quote follows it.
        // Example: quote, a, backslash, quote gives a and a plain backslash.
        if (c == '\\' && i + 2 < value.size()) {
            char n = value[++i];
            // \x takes the next two characters as hex digits, so \x41 gives A; strtol stops at the
            // first character that is not a hex digit.
            if (n == 'x' && i + 2 < value.size()) {
                out += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The whole table in record order; the span refers to the static array, so it stays valid for the
// whole run.
std::span<const OptionField> OptionFields() { return kFields; }

const OptionField* FindOptionField(const std::string& name)
{
    // A linear, case-sensitive search on the exact name: baud or Macros[24] give null.
    for (const auto& f : kFields)
        if (name == f.Name)
            return &f;
    return nullptr;
}

std::string FieldValueText(const Options& o, const OptionField& f)
{
    // Fields are reached as raw bytes at their offset, and numbers are copied out with memcpy
    // because an offset taken from the table need not be aligned for int32_t or int16_t.
    const auto* base = reinterpret_cast<const unsigned char*>(&o) + f.Offset;
    switch (f.Type) {
    case FieldType::Int32: {
        int32_t v;
        std::memcpy(&v, base, 4);
        // Printed in decimal with its sign, so a stored -1 shows as -1.
        return std::to_string(v);
    }
    case FieldType::Int16: {
        int16_t v;
        std::memcpy(&v, base, 2);
        return std::to_string(v);
    }
    case FieldType::Text:
        // The Text field at offset 0 is taken as the signature. Unlike Escaped, this loop does not
        // stop at a NUL: each of its Size bytes is shown, a NUL as \x00.
        if (f.Offset == 0) {
            // The signature holds control bytes after its version: show all 28 bytes.
            std::string out = "\"";
            for (std::size_t i = 0; i < f.Size; ++i) {
                char buf[8];
                unsigned char c = base[i];
                if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
                    out += static_cast<char>(c);
                else {
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                }
            }
            return out + "\"";
        }
        // Every other text ends at its NUL or after Size bytes, whichever comes first.
        return Escaped(reinterpret_cast<const char*>(base), f.Size);
    }
    // Reached only for a Type value outside the three cases.
    return {};
}

bool SetFieldValue(Options& o, const OptionField& f, const std::string& value)
{
    auto* base = reinterpret_cast<unsigned char*>(&o) + f.Offset;
    switch (f.Type) {
    case FieldType::Int32:
    case FieldType::Int16: {
        char* end = nullptr;
        errno = 0;
        // Base 0 takes C prefixes: 0x10 reads as 16 and 010 as 8. strtoll skips leading white
        // space, so " 12" is taken.
        long long v = std::strtoll(value.c_str(), &end, 0);
        // An empty value, trailing characters such as 12abc, or a number beyond long long is
        // refused, and the field keeps its bytes.
        if (value.empty() || *end != 0 || errno == ERANGE)
            return false;
        // A number that does not fit the field is refused, not wrapped.
        const long long low = f.Type == FieldType::Int32 ? INT32_MIN : INT16_MIN;
        const long long high = f.Type == FieldType::Int32 ? INT32_MAX : INT16_MAX;
        // Example: 40000 fits an Int32 field, but it is above INT16_MAX (32767), so an Int16 field
        // refuses it.
        if (v < low || v > high)
            return false;
        if (f.Type == FieldType::Int32) {
            // The range check above makes this narrowing exact.
            int32_t x = static_cast<int32_t>(v);
            std::memcpy(base, &x, 4);
        } else {
            int16_t x = static_cast<int16_t>(v);
            std::memcpy(base, &x, 2);
        }
        return true;
    }
    case FieldType::Text: {
        // Quoted input is unescaped first, so a value written in the form Escaped produces is
        // stored as the bytes it stands for.
        std::string text = Unescaped(value);
        // Room for the NUL is required: a field of Size 5 takes at most 4 characters. A longer
        // text is refused, and the field is left as it was.
        if (text.size() + 1 > f.Size)
            return false;
        // The whole field is zeroed before the copy, so nothing of a longer old text stays after
        // the new NUL.
        std::memset(base, 0, f.Size);
        std::memcpy(base, text.data(), text.size());
        return true;
    }
    }
    // Reached only for a Type value outside the three cases.
    return false;
}

} // namespace yax
