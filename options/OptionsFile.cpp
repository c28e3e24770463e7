// Loading and saving options files.
#include "options/OptionsFile.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "resources/StringIds.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace yax {

std::string CurrentOptionsFile;

namespace {

// Versions compare as 4-byte strings, byte by byte, unsigned.
int CompareVersion(const char a[4], const char* b)
{
    return std::memcmp(a, b, 4);
}

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

} // namespace

std::string StandardOptionsFile()
{
    return Startup.ProgramDir + "/OPTIONS/STANDARD";
}

int OptionsCheckImage(const unsigned char* data, std::size_t size)
{
    if (size < kOptionsSize)
        return 1;
    if (std::memcmp(data, kOptionsMagic, 4) != 0)
        return 1;
    if (CompareVersion(reinterpret_cast<const char*>(data) + 4, "0.96") < 0)
        return 1;
    return 0;
}

void OptionsUpgrade(Options& o, const char version[4])
{
    if (CompareVersion(version, "1.10") == 0 && o.LedMode == 0)
        o.LedMode = 2;
    if (CompareVersion(version, "1.13") < 0) {
        o.ColorBackground = 0;
        o.ColorForeground = 7;
        o.ColorItalic = 14;
        o.ColorBlink = 9;
    }
    if (CompareVersion(version, "1.22") < 0) {
        o.TopAfterTransfer = 1;
        o.Beep += 1;
    }
    if (CompareVersion(version, "1.30") < 0) {
        SetText(o.Printer, "prn");
        o.LedMode = 2;
        o.TimeCritical = 0;
    }
    if (CompareVersion(version, "1.30") <= 0 && EqualsNoCase(o.DialPrefix, "ATD"))
        SetText(o.DialPrefix, "ATDT");
}

int OptionsLoad(const char* name)
{
    int oldCaptureSizeK = Opt.CaptureSizeK;
    std::string chosen;
    if (!name) {
        auto picked = FileOpenDialog(LoadMsg(kMsgTitleLoadOptions), Opt.OptionsPath);
        if (picked)
            chosen = *picked;
    } else {
        chosen = name;
    }
    if (chosen.empty()) {
        CurrentOptionsFile.clear();
        return 0;
    }

    int h = FileOpen(chosen, kOpenRead);
    if (!h) {
        CurrentOptionsFile.clear();
        return 1;
    }
    std::vector<unsigned char> buf(kOptionsSize);
    int got = FileRead(h, buf.data(), static_cast<int>(kOptionsSize));
    if (OptionsCheckImage(buf.data(), got < 0 ? 0 : static_cast<std::size_t>(got)) != 0) {
        MsgError("Can't use this opts file");
        FileClose(h);
        CurrentOptionsFile.clear();
        return 1;
    }

    std::memcpy(&Opt, buf.data(), kOptionsSize);
    char version[4];
    std::memcpy(version, buf.data() + 4, 4);
    OptionsUpgrade(Opt, version);

    // The capture buffer is resized later; a size that would cut what it holds now is
    // not taken.
    if (CaptureUsed() > static_cast<long>(Opt.CaptureSizeK) * 1024) {
        Opt.CaptureSizeK = oldCaptureSizeK;
        StatusPopup("Capture too small, size unchanged", 0);
    }

    CurrentOptionsFile = chosen;
    FileClose(h);
    return 0;
}

int OptionsSave(const char* name)
{
    if (CurrentOptionsFile.empty())
        CurrentOptionsFile = Opt.OptionsPath;
    std::string chosen;
    if (!name) {
        auto picked = FileSaveDialog(LoadMsg(kMsgTitleSaveOptions), CurrentOptionsFile);
        if (picked)
            chosen = *picked;
    } else {
        chosen = name;
    }

    int h = chosen.empty() ? 0 : FileOpen(chosen, kOpenReplace);
    if (!h) {
        CurrentOptionsFile.clear();
        return chosen.empty() ? 0 : 1;
    }
    // A password may be in the record: the file is for its owner's eyes only.
    if (Opt.Password[0])
        ::fchmod(h - 1, 0600);
    WriteSignature(Opt);
    int put = FileWrite(h, &Opt, static_cast<int>(kOptionsSize));
    FileClose(h);
    if (put != static_cast<int>(kOptionsSize)) {
        CurrentOptionsFile.clear();
        return 1;
    }
    CurrentOptionsFile = chosen;
    return 0;
}

} // namespace yax
