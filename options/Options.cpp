// The options record's defaults and the process-wide instance.
#include "options/Options.h"

#include "app/Platform.h"
#include "resources/StringIds.h"

#include <cstring>

namespace yax {

Options Opt;
bool OptionsModified = false;

namespace {
const char* const kColorNames[16] = {
    "Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "Gray",
    "Dark Gray", "Light Red", "Light Green", "Light Yellow", "Light Blue", "Light Magenta",
    "Light Cyan", "White",
};
} // namespace

const char* ColorName(int index)
{
    return index >= 0 && index < 16 ? kColorNames[index] : "";
}

void WriteSignature(Options& record)
{
    // "YAX " "1.32", NUL, the end-of-file mark for text viewers, and a NUL after it.
    std::memcpy(record.Signature, kOptionsMagic, 4);
    std::memcpy(record.Signature + 4, kOptionsVersion, 4);
    record.Signature[8] = 0;
    record.Signature[9] = 0x1A;
    record.Signature[10] = 0;
}

void OptionsReset(Options& o)
{
    std::memset(&o, 0, sizeof o);
    WriteSignature(o);

    o.Baud = 2400;
    o.BreakTime = 250;
    o.DataBits = 8;
    o.StopBits = 1;
    o.Parity = 0;
    o.ValidCd = 1;
    o.DestructiveBs = 1;
    o.CaptureSizeK = 128;
    o.LogState = 2;
    o.SessionHeaders = 1;
    o.LogAppend = 1;
    o.ColorBackground = 0;
    o.ColorForeground = 7;
    o.ColorItalic = 14;
    o.ColorBlink = 9;
    o.Protocol = 3;
    o.XmodemBlock1k = 128;
    o.AsciiCharDelay = 20;
    o.AutoTransfer = 1;
    o.Emulation = 1;
    o.LogDiscardCtrl = 1;

    const char* const units[8] = {"360", "720", "60", "120", "21", "42", "", ""};
    for (int i = 0; i < 8; ++i)
        SetText(o.UnitLength[i].Text, units[i]);
    SetText(o.UnitLength[0].Tail, "23"); // the cost per unit

    o.SaveOnExit = 1;
    o.WarnHighSpeed = 1;
    o.ConfirmClear = 1;
    o.ConfirmExit = 1;
    o.ConfirmHangup = 1;
    o.ConfirmDelete = 1;
    SetText(o.LogName, "Y_&m_&d.LOG");
    SetText(o.ModemInit, "ATZ");
    // Pulse dialling where the national language of the string table says so.
    SetText(o.DialPrefix, std::strcmp(LoadMsg(kMsgNationalLanguage), "GERMAN") == 0 ? "ATDP" : "ATDT");
    SetText(o.ModemEscape, "+++");
    SetText(o.ModemHangup, "ATH");
    o.InitOnLoad = 1;
    SetText(o.DownloadPath, "DOWNLOAD");
    SetText(o.UploadPath, "UPLOAD");
    SetText(o.LogPath, "LOG");
    SetText(o.ScriptPath, "SCRIPT");
    SetText(o.OptionsPath, "OPTIONS");
    SetText(o.CallLogFile, "CALLING.LOG");
    SetText(o.ShellProgram, "CMD.EXE");
    SetText(o.EditorProgram, "E.EXE");
    SetText(o.AsciiUploadPath, "UPLOAD");
    SetText(o.MailDownloadPath, "DOWNLOAD");
    o.ToolbarVisible = 1;
    o.StatusLine = 1;
    o.QuoteSmart = 1;
    o.QuoteLimit = 77;
    o.FontWidth = 8;
    o.FontHeight = 16;
    o.LedMode = 2;
}

} // namespace yax
