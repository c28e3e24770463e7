// The one settings record of the program. Its bytes are exactly the content of an
// options file: 6932 bytes, little-endian, every field at a fixed offset. The offsets
// are pinned below so that a change of the layout cannot slip through unnoticed, and
// bytes that no field claims are kept as named reserved arrays so that a loaded record
// is written back with them unchanged.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace yax {

static_assert(std::endian::native == std::endian::little,
              "the options image is little-endian and is used in place");

// One slot of the phone-unit table: a unit length text of at most 4 characters in a
// 10-byte slot. The second half of the first slot holds the cost per unit.
struct UnitSlot {
    char Text[5];
    char Tail[5];
};

struct Options {
    char Signature[28];
    int32_t Baud;
    int32_t BreakTime;
    int32_t DataBits;
    int32_t StopBits;
    int32_t Parity;
    int32_t RtsCts;
    int32_t XonXoff;
    int32_t ValidCd;
    int32_t AutoSpeed;
    int32_t DsrHandshake;
    uint8_t Reserved68[36];
    int32_t DestructiveBs;
    int32_t ShowCtrlChars;
    int32_t HexDump;
    int32_t StripHighBit;
    int32_t LocalEcho;
    int32_t SendEcho;
    int32_t CrToCrLf;
    int32_t Beep;
    uint8_t Reserved136[16];
    int32_t ScrollLockMode;
    uint8_t Reserved156[16];
    int32_t CaptureSizeK;
    int32_t LogState;
    uint8_t Reserved180[8];
    int32_t SessionHeaders;
    int32_t LogAppend;
    uint8_t Reserved196[20];
    int16_t ColorBackground;
    int16_t ColorForeground;
    int16_t ColorItalic;
    int16_t ColorBlink;
    uint8_t Reserved224[12];
    int32_t Protocol;
    int32_t XmodemCrc;
    int32_t XmodemBlock1k;
    int32_t ChopPads;
    int32_t AsciiCharDelay;
    int32_t AlwaysDiscard;
    int32_t AutoTransfer;
    int32_t AsciiCrToCrLf;
    int32_t StartTaps;
    int32_t TimeCritical;
    int32_t RenameOldFile;
    uint8_t Reserved280[12];
    int32_t FileExists;
    uint8_t Reserved296[12];
    int32_t Emulation;
    int32_t SwapDelBs;
    int32_t LogDiscardCtrl;
    int32_t NoVt100Keypad;
    uint8_t Reserved324[36];
    UnitSlot UnitLength[8];
    int32_t TimerDisplay;
    int32_t UnitZone;
    int32_t WarnPercent;
    uint8_t Reserved452[40];
    int32_t SaveOnExit;
    int32_t WarnHighSpeed;
    int32_t ConfirmClear;
    int32_t ConfirmExit;
    int32_t MacrosLocked;
    int32_t ConfirmHangup;
    int32_t ConfirmDelete;
    uint8_t Reserved520[97];
    char LogName[65];
    char Password[9];
    char ModemInit[80];
    char DialPrefix[16];
    char DialSuffix[16];
    char ModemEscape[16];
    char ModemHangup[16];
    char Printer[8];
    uint8_t Reserved843[45];
    int32_t InitOnLoad;
    int32_t DtrHangup;
    int32_t InitWithCarrier;
    uint8_t Reserved900[4];
    char DownloadPath[260];
    char UploadPath[260];
    char LogPath[260];
    char ScriptPath[260];
    char OptionsPath[260];
    char CallLogFile[260];
    char ShellProgram[260];
    char EditorProgram[260];
    char AsciiUploadPath[260];
    char MailDownloadPath[260];
    uint8_t Reserved3504[288];
    char Macros[24][128];
    int32_t InitialHelp;
    int32_t ToolbarVisible;
    int32_t StatusLine;
    int32_t QuoteSmart;
    int32_t QuoteLimit;
    int32_t FontWidth;
    int32_t FontHeight;
    int32_t AlwaysQuick;
    int32_t TopOnCarrier;
    int32_t ChatField;
    int32_t Scrolling;
    int32_t LedMode;
    uint8_t Reserved6912[8];
    int32_t BigCursor;
    int32_t LargeToolbar;
    int32_t TopAfterTransfer;

    // The cost per unit lives in the gap after the first unit length text.
    char* CostPerUnit() { return UnitLength[0].Tail; }
    const char* CostPerUnit() const { return UnitLength[0].Tail; }
};

constexpr std::size_t kOptionsSize = 6932;
static_assert(sizeof(Options) == kOptionsSize);

#define YAX_PIN(field, off) static_assert(offsetof(Options, field) == (off), #field)
YAX_PIN(Signature, 0);
YAX_PIN(Baud, 28);
YAX_PIN(BreakTime, 32);
YAX_PIN(DataBits, 36);
YAX_PIN(StopBits, 40);
YAX_PIN(Parity, 44);
YAX_PIN(RtsCts, 48);
YAX_PIN(XonXoff, 52);
YAX_PIN(ValidCd, 56);
YAX_PIN(AutoSpeed, 60);
YAX_PIN(DsrHandshake, 64);
YAX_PIN(DestructiveBs, 104);
YAX_PIN(ShowCtrlChars, 108);
YAX_PIN(HexDump, 112);
YAX_PIN(StripHighBit, 116);
YAX_PIN(LocalEcho, 120);
YAX_PIN(SendEcho, 124);
YAX_PIN(CrToCrLf, 128);
YAX_PIN(Beep, 132);
YAX_PIN(ScrollLockMode, 152);
YAX_PIN(CaptureSizeK, 172);
YAX_PIN(LogState, 176);
YAX_PIN(SessionHeaders, 188);
YAX_PIN(LogAppend, 192);
YAX_PIN(ColorBackground, 216);
YAX_PIN(ColorForeground, 218);
YAX_PIN(ColorItalic, 220);
YAX_PIN(ColorBlink, 222);
YAX_PIN(Protocol, 236);
YAX_PIN(XmodemCrc, 240);
YAX_PIN(XmodemBlock1k, 244);
YAX_PIN(ChopPads, 248);
YAX_PIN(AsciiCharDelay, 252);
YAX_PIN(AlwaysDiscard, 256);
YAX_PIN(AutoTransfer, 260);
YAX_PIN(AsciiCrToCrLf, 264);
YAX_PIN(StartTaps, 268);
YAX_PIN(TimeCritical, 272);
YAX_PIN(RenameOldFile, 276);
YAX_PIN(FileExists, 292);
YAX_PIN(Emulation, 308);
YAX_PIN(SwapDelBs, 312);
YAX_PIN(LogDiscardCtrl, 316);
YAX_PIN(NoVt100Keypad, 320);
YAX_PIN(UnitLength, 360);
YAX_PIN(TimerDisplay, 440);
YAX_PIN(UnitZone, 444);
YAX_PIN(WarnPercent, 448);
YAX_PIN(SaveOnExit, 492);
YAX_PIN(WarnHighSpeed, 496);
YAX_PIN(ConfirmClear, 500);
YAX_PIN(ConfirmExit, 504);
YAX_PIN(MacrosLocked, 508);
YAX_PIN(ConfirmHangup, 512);
YAX_PIN(ConfirmDelete, 516);
YAX_PIN(LogName, 617);
YAX_PIN(Password, 682);
YAX_PIN(ModemInit, 691);
YAX_PIN(DialPrefix, 771);
YAX_PIN(DialSuffix, 787);
YAX_PIN(ModemEscape, 803);
YAX_PIN(ModemHangup, 819);
YAX_PIN(Printer, 835);
YAX_PIN(InitOnLoad, 888);
YAX_PIN(DtrHangup, 892);
YAX_PIN(InitWithCarrier, 896);
YAX_PIN(DownloadPath, 904);
YAX_PIN(UploadPath, 1164);
YAX_PIN(LogPath, 1424);
YAX_PIN(ScriptPath, 1684);
YAX_PIN(OptionsPath, 1944);
YAX_PIN(CallLogFile, 2204);
YAX_PIN(ShellProgram, 2464);
YAX_PIN(EditorProgram, 2724);
YAX_PIN(AsciiUploadPath, 2984);
YAX_PIN(MailDownloadPath, 3244);
YAX_PIN(Macros, 3792);
YAX_PIN(InitialHelp, 6864);
YAX_PIN(ToolbarVisible, 6868);
YAX_PIN(StatusLine, 6872);
YAX_PIN(QuoteSmart, 6876);
YAX_PIN(QuoteLimit, 6880);
YAX_PIN(FontWidth, 6884);
YAX_PIN(FontHeight, 6888);
YAX_PIN(AlwaysQuick, 6892);
YAX_PIN(TopOnCarrier, 6896);
YAX_PIN(ChatField, 6900);
YAX_PIN(Scrolling, 6904);
YAX_PIN(LedMode, 6908);
YAX_PIN(BigCursor, 6920);
YAX_PIN(LargeToolbar, 6924);
YAX_PIN(TopAfterTransfer, 6928);
#undef YAX_PIN
static_assert(offsetof(Options, UnitLength) + 5 == 365, "CostPerUnit sits at 365");

// The process-wide record and its modification flag. Every subsystem reads the fields
// directly; a change meant to last sets OptionsModified.
extern Options Opt;
extern bool OptionsModified;

constexpr const char* kOptionsMagic = "YAX ";
constexpr const char* kOptionsVersion = "1.32";

// Fills the record with the defaults (signature included).
void OptionsReset(Options& record);

// Writes the signature of the current format into the record.
void WriteSignature(Options& record);

// The colour names, index 0..15.
const char* ColorName(int index);

// Copies text into a fixed field, always NUL-terminated and cut to fit.
template <std::size_t N>
void SetText(char (&field)[N], const char* text)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < N; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
}

} // namespace yax
