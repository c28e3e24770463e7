// The notebook's controls and their fields, page by page.
#include "tests/notebook/ControlTable.h"

namespace yax::test {

// The table is a function-local static, built on the first call and returned by reference, so
// every caller shares one vector. Rows run page by page. Off and On are the field's text for an
// unticked and a ticked box. Most store 0 and 1, but XmodemBlock1k stores 128 and 1024, and
// LogState stores 0 and 2.
const std::vector<CheckRow>& CheckRows()
{
    // Only Beep and LedMode have ThreeState set. checkBoxRoundTrip_data adds the rows for state 2
    // just for those two, and controlsHaveTheirKinds checks that exactly they are tristate.
    static const std::vector<CheckRow> rows = {
        {20001, 20413, "RtsCts", "0", "1", false},
        {20001, 20438, "DsrHandshake", "0", "1", false},
        {20001, 20419, "XonXoff", "0", "1", false},
        {20001, 20400, "AutoSpeed", "0", "1", false},
        {20001, 20426, "ValidCd", "0", "1", false},
        {20002, 20410, "CrToCrLf", "0", "1", false},
        {20002, 20414, "StripHighBit", "0", "1", false},
        {20002, 20407, "ShowCtrlChars", "0", "1", false},
        {20002, 20408, "HexDump", "0", "1", false},
        {20002, 20401, "DestructiveBs", "0", "1", false},
        {20002, 20411, "LocalEcho", "0", "1", false},
        {20002, 20409, "SendEcho", "0", "1", false},
        {20002, 20445, "Beep", "0", "1", true},
        {20002, 20425, "QuoteSmart", "0", "1", false},
        {20002, 20436, "AlwaysQuick", "0", "1", false},
        {20003, 20430, "InitOnLoad", "0", "1", false},
        {20003, 20446, "InitWithCarrier", "0", "1", false},
        {20003, 20442, "DtrHangup", "0", "1", false},
        {20004, 20439, "TimeCritical", "0", "1", false},
        {20004, 20418, "XmodemCrc", "0", "1", false},
        {20004, 20417, "XmodemBlock1k", "128", "1024", false},
        {20004, 20406, "ChopPads", "0", "1", false},
        {20004, 20415, "AsciiCrToCrLf", "0", "1", false},
        {20004, 20427, "AutoTransfer", "0", "1", false},
        {20004, 20435, "StartTaps", "0", "1", false},
        {20004, 20420, "AlwaysDiscard", "0", "1", false},
        {20004, 20452, "RenameOldFile", "0", "1", false},
        {20005, 20416, "SwapDelBs", "0", "1", false},
        {20005, 20429, "LogDiscardCtrl", "0", "1", false},
        {20005, 20443, "NoVt100Keypad", "0", "1", false},
        {20007, 20423, "ConfirmClear", "0", "1", false},
        {20007, 20440, "ConfirmHangup", "0", "1", false},
        {20007, 20441, "ConfirmDelete", "0", "1", false},
        {20007, 20424, "ConfirmExit", "0", "1", false},
        {20007, 20447, "WarnHighSpeed", "0", "1", false},
        {20007, 20421, "SaveOnExit", "0", "1", false},
        {20007, 20412, "MacrosLocked", "0", "1", false},
        {20009, 20431, "InitialHelp", "0", "1", false},
        {20009, 20432, "ToolbarVisible", "0", "1", false},
        {20009, 20450, "LargeToolbar", "0", "1", false},
        {20009, 20433, "StatusLine", "0", "1", false},
        {20009, 20434, "ChatField", "0", "1", false},
        {20009, 20448, "LedMode", "0", "1", true},
        {20009, 20449, "BigCursor", "0", "1", false},
        {20009, 20437, "TopOnCarrier", "0", "1", false},
        {20009, 20451, "TopAfterTransfer", "0", "1", false},
        {20010, 20405, "LogState", "0", "2", false},
        {20010, 20402, "LogAppend", "0", "1", false},
        {20010, 20428, "SessionHeaders", "0", "1", false},
    };
    return rows;
}

// Buttons and Values are parallel: button i stores Values[i], so both vectors need the same
// length. radioRoundTrip_data starts each case from the next button in the group, (i + 1) % n, so
// a group needs at least two buttons for the before and after values to differ.
const std::vector<RadioGroupRow>& RadioGroupRows()
{
    // The order is not always ascending. The Emulation buttons run 20232, 20231, 20233 and store
    // 2, 1, 3, the top-to-bottom order that pageDetails checks. Protocol values start at 1, not 0.
    static const std::vector<RadioGroupRow> rows = {
        {20001, "Parity", {20240, 20241, 20242, 20243, 20244}, {"0", "1", "2", "3", "4"}},
        {20001, "DataBits", {20227, 20228}, {"7", "8"}},
        {20001, "StopBits", {20261, 20262}, {"1", "2"}},
        {20002, "ScrollLockMode", {20300, 20301, 20302}, {"0", "1", "2"}},
        {20004, "Protocol", {20251, 20252, 20253}, {"1", "2", "3"}},
        {20004, "FileExists", {20290, 20291, 20292, 20293, 20294}, {"0", "1", "2", "3", "4"}},
        {20005, "Emulation", {20232, 20231, 20233}, {"2", "1", "3"}},
        {20009, "Scrolling", {20310, 20311, 20312, 20313}, {"0", "1", "2", "3"}},
        {20011, "UnitZone",
         {20280, 20281, 20282, 20283, 20284, 20285, 20286, 20287},
         {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {20011, "TimerDisplay", {20270, 20271, 20272, 20273}, {"0", "1", "2", "3"}},
    };
    return rows;
}

// Per row, Before is written into the field, and Shown is the text the entry must show for it. The
// entry is then cleared and Typed is keyed in, and After is what the field must hold once OK is
// pressed.
const std::vector<EntryRow>& EntryRows()
{
    // Cases worth noting: Baud has two rows on one entry id, to cover two rates. The trailing
    // blanks in "AT&F E1 V1  " and the all-blank "   " do not reach the field. CaptureSizeK is
    // shown with a "K" ("128K") but stored as "128". Macros[4..23] use the consecutive ids
    // 20944..20963, and UnitLength[0..7] use 20970..20977.
    static const std::vector<EntryRow> rows = {
        {20001, 20988, "Baud", "19200", "19200", "921600", "921600"},
        {20001, 20988, "Baud", "14400", "14400", "3000000", "3000000"},
        {20002, 20914, "QuoteLimit", "77", "77", "60", "60"},
        {20003, 20907, "ModemInit", "ATZ", "ATZ", "AT&F E1 V1  ", "AT&F E1 V1"},
        {20003, 20904, "DialPrefix", "ATDT", "ATDT", "ATDP", "ATDP"},
        {20003, 20905, "DialSuffix", "", "", ";", ";"},
        {20003, 20903, "ModemEscape", "+++", "+++", "~~~", "~~~"},
        {20003, 20906, "ModemHangup", "ATH", "ATH", "ATH0", "ATH0"},
        {20003, 20902, "BreakTime", "250", "250", "1000", "1000"},
        {20004, 20910, "AsciiCharDelay", "20", "20", "5", "5"},
        {20006, 20915, "DownloadPath", "DOWNLOAD", "DOWNLOAD", "/srv/in", "/srv/in"},
        {20006, 20916, "UploadPath", "UPLOAD", "UPLOAD", "/srv/out", "/srv/out"},
        {20006, 20919, "LogPath", "LOG", "LOG", "logs", "logs"},
        {20006, 20918, "ScriptPath", "SCRIPT", "SCRIPT", "scripts", "scripts"},
        {20006, 20917, "OptionsPath", "OPTIONS", "OPTIONS", "opts", "opts"},
        {20006, 20924, "MailDownloadPath", "DOWNLOAD", "DOWNLOAD", "mail", "mail"},
        {20006, 20923, "AsciiUploadPath", "UPLOAD", "UPLOAD", "texts", "texts"},
        {20006, 20920, "EditorProgram", "E.EXE", "E.EXE", "vi", "vi"},
        {20006, 20922, "ShellProgram", "CMD.EXE", "CMD.EXE", "bash", "bash"},
        {20006, 20921, "CallLogFile", "CALLING.LOG", "CALLING.LOG", "", ""},
        {20006, 20925, "Printer", "", "", "lp0", "lp0"},
        {20007, 20913, "Password", "", "", "secret99", "secret99"},
        {20008, 20944, "Macros[4]", "", "", "F5 text", "F5 text"},
        {20008, 20945, "Macros[5]", "x", "x", "F6", "F6"},
        {20008, 20946, "Macros[6]", "", "", "F7", "F7"},
        {20008, 20947, "Macros[7]", "", "", "F8", "F8"},
        {20008, 20948, "Macros[8]", "", "", "F9", "F9"},
        {20008, 20949, "Macros[9]", "", "", "F10", "F10"},
        {20008, 20950, "Macros[10]", "", "", "F11", "F11"},
        {20008, 20951, "Macros[11]", "old", "old", "   ", ""},
        {20008, 20952, "Macros[12]", "", "", "^$=login", "^$=login"},
        {20008, 20953, "Macros[13]", "", "", "S-F2", "S-F2"},
        {20008, 20954, "Macros[14]", "", "", "S-F3", "S-F3"},
        {20008, 20955, "Macros[15]", "", "", "S-F4", "S-F4"},
        {20008, 20956, "Macros[16]", "", "", "S-F5", "S-F5"},
        {20008, 20957, "Macros[17]", "", "", "S-F6", "S-F6"},
        {20008, 20958, "Macros[18]", "", "", "S-F7", "S-F7"},
        {20008, 20959, "Macros[19]", "", "", "S-F8", "S-F8"},
        {20008, 20960, "Macros[20]", "", "", "S-F9", "S-F9"},
        {20008, 20961, "Macros[21]", "", "", "S-F10", "S-F10"},
        {20008, 20962, "Macros[22]", "", "", "S-F11", "S-F11"},
        {20008, 20963, "Macros[23]", "", "", "bye^M", "bye^M"},
        {20010, 20912, "LogName", "Y_&m_&d.LOG", "Y_&m_&d.LOG", "session.log", "session.log"},
        {20010, 20900, "CaptureSizeK", "128", "128K", "64", "64"},
        {20011, 20970, "UnitLength[0]", "360", "360", "1234", "1234"},
        {20011, 20971, "UnitLength[1]", "720", "720", "99", "99"},
        {20011, 20972, "UnitLength[2]", "60", "60", "61", "61"},
        {20011, 20973, "UnitLength[3]", "120", "120", "121", "121"},
        {20011, 20974, "UnitLength[4]", "21", "21", "22", "22"},
        {20011, 20975, "UnitLength[5]", "42", "42", "43", "43"},
        {20011, 20976, "UnitLength[6]", "", "", "7", "7"},
        {20011, 20977, "UnitLength[7]", "", "", "8", "8"},
        {20011, 20909, "WarnPercent", "0", "0", "80", "80"},
        {20011, 20980, "CostPerUnit", "23", "23", "12", "12"},
    };
    return rows;
}

// Items is the number of entries the colour list must hold, each named ColorName(i). listRoundTrip
// starts the field at 3 and selects the last entry, so it expects 7 for ColorBackground's 8 items
// and 15 for the others. The font list kFontList has no row here and is checked separately.
const std::vector<ListRow>& ListRows()
{
    static const std::vector<ListRow> rows = {
        {20009, 20702, "ColorBackground", 8},
        {20009, 20703, "ColorForeground", 16},
        {20009, 20704, "ColorItalic", 16},
        {20009, 20705, "ColorBlink", 16},
    };
    return rows;
}

} // namespace yax::test
