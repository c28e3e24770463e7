// Binding the options record to the notebook's controls, and the conversions of the
// values that the notebook shows in another form.
#include "options/binding/NotebookBinding.h"

#include "options/binding/Bindings.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace yax {

namespace {

// Pairs a table slot with a pointer to a member of Options. A single loop can then bind a whole
// table to whichever record BindNotebook is given, and the tables themselves hold no addresses.
struct FieldBinding {
    int Slot;
    int32_t Options::*Field;
};

// Radio group slots. Slot 1 is not in this table because the bit rate group is bound to the button
// index in NotebookTemps. A group's buttons are numbered RadioControl(group, value), so slot 4
// (Parity) with value 2 is control 20242.
constexpr FieldBinding kRadioFields[] = {
    {2, &Options::DataBits},      {3, &Options::Emulation},  {4, &Options::Parity},
    {5, &Options::Protocol},      {6, &Options::StopBits},   {7, &Options::TimerDisplay},
    {8, &Options::UnitZone},      {9, &Options::FileExists}, {10, &Options::ScrollLockMode},
    {11, &Options::Scrolling},
};

// Check box slots, numbered CheckControl(k), so slot 13 (RtsCts) is control 20413. Slot 17 is not
// here because BindNotebook binds it with its own stored values through BindCheckValues.
constexpr FieldBinding kCheckFields[] = {
    {0, &Options::AutoSpeed},       {1, &Options::DestructiveBs},   {2, &Options::LogAppend},
    {5, &Options::LogState},        {6, &Options::ChopPads},        {7, &Options::ShowCtrlChars},
    {8, &Options::HexDump},         {9, &Options::SendEcho},        {10, &Options::CrToCrLf},
    {11, &Options::LocalEcho},      {12, &Options::MacrosLocked},   {13, &Options::RtsCts},
    {14, &Options::StripHighBit},   {15, &Options::AsciiCrToCrLf},  {16, &Options::SwapDelBs},
    {18, &Options::XmodemCrc},      {19, &Options::XonXoff},        {20, &Options::AlwaysDiscard},
    {21, &Options::SaveOnExit},     {23, &Options::ConfirmClear},   {24, &Options::ConfirmExit},
    {25, &Options::QuoteSmart},     {26, &Options::ValidCd},        {27, &Options::AutoTransfer},
    {28, &Options::SessionHeaders}, {29, &Options::LogDiscardCtrl}, {30, &Options::InitOnLoad},
    {31, &Options::InitialHelp},    {32, &Options::ToolbarVisible}, {33, &Options::StatusLine},
    {34, &Options::ChatField},      {35, &Options::StartTaps},      {36, &Options::AlwaysQuick},
    {37, &Options::TopOnCarrier},   {38, &Options::DsrHandshake},   {39, &Options::TimeCritical},
    {40, &Options::ConfirmHangup},  {41, &Options::ConfirmDelete},  {42, &Options::DtrHangup},
    {43, &Options::NoVt100Keypad},  {45, &Options::Beep},           {46, &Options::InitWithCarrier},
    {47, &Options::WarnHighSpeed},  {48, &Options::LedMode},        {49, &Options::BigCursor},
    {50, &Options::LargeToolbar},   {51, &Options::TopAfterTransfer}, {52, &Options::RenameOldFile},
};

constexpr int kBlock1024Box = 17;
constexpr int kFontList = 1;
constexpr int kFirstColorList = 2;
constexpr int kFirstMacroEntry = 44;  // F5 .. Shift+F12: macros 4..23
constexpr int kFirstMacro = 4;
// Entries 70..77 take the texts of UnitLength[0..7]; entry 80 takes only the Tail of
// UnitLength[0].
constexpr int kFirstUnitEntry = 70;
constexpr int kCostEntry = 80;

// Taking the array by reference keeps its size N, so the field is bound with N and takes at most N
// - 1 characters.
template <std::size_t N>
void Entry(int m, char (&field)[N])
{
    BindEntry(m, field, static_cast<int>(N));
}

// The entry shows text, so the number is first written into the temporary. For example,
// CaptureSizeK 512 with "%dK" gives "512K". On confirmation NumberFromText reads back 512, because
// the "K" ends the digits.
template <std::size_t N>
void NumberEntry(int m, char (&text)[N], int value, const char* format)
{
    std::snprintf(text, N, format, value);
    BindEntry(m, text, static_cast<int>(N));
}

} // namespace

// Linear search over the ten rates: 9600 gives 4, and 14400 gives -1.
int BitRateIndex(int baud)
{
    for (int i = 0; i < 10; ++i)
        if (kBitRates[i] == baud)
            return i;
    return -1;
}

// "%2d" pads one-digit sizes, so 8 by 12 becomes " 8 X 12 (Font)". snprintf cuts a line that would
// pass 63 characters.
std::string FontSizeText(int width, int height, const char* name)
{
    char line[64];
    std::snprintf(line, sizeof line, "%2d X %2d (%s)", width, height, name);
    return line;
}

// Digits are summed in long long and capped at INT_MAX + 1 on each step, so a long digit string
// cannot overflow. After the sign is applied, only the positive side needs clamping, since
// -(INT_MAX + 1) is INT_MIN. For example, "  +42K" gives 42, "-99999999999" gives INT_MIN, and ""
// gives 0.
int NumberFromText(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::optional<FontCell> ParseFontSizeText(const char* text)
{
    // "%2d X %2d": the height follows the "X" after the width, which for the two-digit
    // sizes of the list is its sixth character.
    const char* p = text;
    while (*p == ' ')
        ++p;
    // A leading digit is required, so " X 12" and an empty text give nothing. NumberFromText reads
    // the width, then the digits are skipped by hand to reach the "X". In " 8 X 12 (Font)" the
    // height is 12, and "(Font)" is never read.
    if (*p < '0' || *p > '9')
        return std::nullopt;
    int width = NumberFromText(p);
    while (*p >= '0' && *p <= '9')
        ++p;
    while (*p == ' ')
        ++p;
    if (*p != 'X')
        return std::nullopt;
    ++p;
    while (*p == ' ')
        ++p;
    if (*p < '0' || *p > '9')
        return std::nullopt;
    return FontCell{width, NumberFromText(p)};
}

void BindNotebook(Options& o, NotebookTemps& t)
{
    // Clearing first keeps the bindings of an earlier dialog, such as the phone book entry dialog,
    // out of the notebook. The tables keep the addresses of o and t until the controls are read
    // back, so both must live until the notebook is gone.
    BindReset();

    t.BitRateIndex = BitRateIndex(o.Baud);
    BindRadio(1, &t.BitRateIndex);
    for (const FieldBinding& b : kRadioFields)
        BindRadio(b.Slot, &(o.*b.Field));

    for (const FieldBinding& b : kCheckFields)
        BindCheck(b.Slot, &(o.*b.Field));
    BindCheckValues(kBlock1024Box, &o.XmodemBlock1k, 128, 1024);

    NumberEntry(0, t.CaptureSize, o.CaptureSizeK, "%dK");
    NumberEntry(2, t.BreakTime, o.BreakTime, "%d");
    NumberEntry(9, t.WarnPercent, o.WarnPercent, "%d");
    NumberEntry(10, t.AsciiCharDelay, o.AsciiCharDelay, "%d");
    NumberEntry(14, t.QuoteLimit, o.QuoteLimit, "%d");
    // Remembers what the rate field was filled with, so ConvertNotebook can tell a typed rate from
    // a field left alone.
    t.BitRateShown = o.Baud;
    NumberEntry(kBitRateEntry, t.BitRate, o.Baud, "%d");

    Entry(3, o.ModemEscape);
    Entry(4, o.DialPrefix);
    Entry(5, o.DialSuffix);
    Entry(6, o.ModemHangup);
    Entry(7, o.ModemInit);
    Entry(12, o.LogName);
    Entry(13, o.Password);
    Entry(15, o.DownloadPath);
    Entry(16, o.UploadPath);
    Entry(17, o.OptionsPath);
    Entry(18, o.ScriptPath);
    Entry(19, o.LogPath);
    Entry(20, o.EditorProgram);
    Entry(21, o.CallLogFile);
    Entry(22, o.ShellProgram);
    Entry(23, o.AsciiUploadPath);
    Entry(24, o.MailDownloadPath);
    Entry(25, o.Printer);
    for (int i = kFirstMacro; i < 24; ++i)
        Entry(kFirstMacroEntry + i - kFirstMacro, o.Macros[i]);
    for (int i = 0; i < 8; ++i)
        Entry(kFirstUnitEntry + i, o.UnitLength[i].Text);
    Entry(kCostEntry, o.UnitLength[0].Tail);

    SetText(t.FontText, FontSizeText(o.FontWidth, o.FontHeight, "Font").c_str());
    // The font list is bound by the text of its selected line. ConvertNotebook parses the cell
    // size back out of that text.
    BindListText(kFontList, t.FontText, sizeof t.FontText);
    // The colour lists are bound by index directly, list slots 2..5 in the order background,
    // foreground, italic, blink.
    int16_t* colors[] = {&o.ColorBackground, &o.ColorForeground, &o.ColorItalic, &o.ColorBlink};
    for (int i = 0; i < 4; ++i)
        BindListIndex(kFirstColorList + i, colors[i]);
}

void ConvertNotebook(Options& o, const NotebookTemps& t)
{
    // Example: the field showed 9600 and the user picks the 115200 button without touching the
    // field. The field still reads 9600, which equals BitRateShown, so 115200 stays. If the user
    // types 14400 instead, that overrides the button because it is at least 50 and differs from
    // 9600.
    if (t.BitRateIndex >= 0 && t.BitRateIndex < 10)
        o.Baud = kBitRates[t.BitRateIndex];
    // The rate field goes after the buttons, which only dialogs without the field have.
    if (const int rate = NumberFromText(t.BitRate); rate >= kLowestBitRate && rate != t.BitRateShown)
        o.Baud = rate;
    if (o.LogState != 0)
        o.LogState = 2;
    // These texts are converted on every confirmation; a field emptied by the user becomes 0.
    o.BreakTime = NumberFromText(t.BreakTime);
    o.AsciiCharDelay = NumberFromText(t.AsciiCharDelay);
    o.CaptureSizeK = NumberFromText(t.CaptureSize);
    o.QuoteLimit = NumberFromText(t.QuoteLimit);
    o.WarnPercent = NumberFromText(t.WarnPercent);
    // A line that is not a cell size (a width of three digits in a damaged record, for
    // one) keeps the size rather than taking a wrong one.
    if (auto cell = ParseFontSizeText(t.FontText)) {
        o.FontWidth = cell->Width;
        o.FontHeight = cell->Height;
    }
}

bool HighSpeedWarningDue(const Options& o)
{
    // For example, 4800 with RTS/CTS off and the warning enabled is due; 2400 is not.
    return !o.RtsCts && o.WarnHighSpeed && o.Baud >= 4800;
}

} // namespace yax
