// Loading and saving options files.
#include "options/OptionsFile.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/SafeSave.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/OptionsLimits.h"
#include "resources/StringIds.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace yax {

std::string CurrentOptionsFile;
std::string OptionsError;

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
    return OptionsImageProblem(data, size).empty() ? 0 : 1;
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
        // Older files counted the bell reaction from 0; a damaged value must not overflow.
        if (o.Beep < INT32_MAX)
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
    OptionsError.clear();
    std::string chosen;
    if (!name) {
        auto picked = FileOpenDialog(LoadMsg(kMsgTitleLoadOptions), Opt.OptionsPath);
        if (picked)
            chosen = *picked;
    } else {
        chosen = name;
    }
    // No file chosen: nothing is loaded and nothing forgotten.
    if (chosen.empty())
        return kOptionsCancelled;

    int h = FileOpen(chosen, kOpenRead);
    if (!h) {
        const int error = errno;
        OptionsError = chosen + ": " + std::strerror(error);
        // A missing file is no news (the first start has no standard file); any other
        // reason is.
        if (error != ENOENT)
            MsgError("can't open " + OptionsError);
        return 1;
    }
    std::vector<unsigned char> buf(kOptionsSize);
    std::size_t got = 0;
    while (got < kOptionsSize) {
        int n = FileRead(h, buf.data() + got, static_cast<int>(kOptionsSize - got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    FileClose(h);
    if (std::string problem = OptionsImageProblem(buf.data(), got); !problem.empty()) {
        OptionsError = chosen + ": " + problem;
        MsgError("Can't use this opts file\n" + OptionsError);
        return 1;
    }

    Options loaded;
    std::memcpy(&loaded, buf.data(), kOptionsSize);
    char version[4];
    std::memcpy(version, buf.data() + 4, 4);
    OptionsUpgrade(loaded, version);
    OptionsTerminateTexts(loaded);
    for (const std::string& message : OptionsClampNumbers(loaded))
        MsgWarn(chosen + ": " + message);

    // The capture buffer is resized later; a size that would cut what it holds now is
    // not taken.
    if (CaptureUsed() > static_cast<long>(loaded.CaptureSizeK) * 1024) {
        loaded.CaptureSizeK = Opt.CaptureSizeK;
        StatusPopup("Capture too small, size unchanged", 0);
    }

    Opt = loaded;
    CurrentOptionsFile = chosen;
    return 0;
}

std::string OptionsWriteFile(const std::string& name, Options& o)
{
    WriteSignature(o);
    // A password may be in the record: the file is for its owner's eyes only.
    return SaveFileAtomically(name, &o, kOptionsSize, o.Password[0] != 0);
}

int OptionsSave(const char* name)
{
    OptionsError.clear();
    std::string chosen;
    if (!name) {
        // The dialog starts at the current file, or in the options folder.
        auto picked = FileSaveDialog(LoadMsg(kMsgTitleSaveOptions),
                                     CurrentOptionsFile.empty() ? std::string(Opt.OptionsPath) : CurrentOptionsFile);
        if (picked)
            chosen = *picked;
    } else {
        chosen = name;
    }
    if (chosen.empty())
        return kOptionsCancelled;

    // The record in memory keeps its signature until the file really holds the new one.
    Options image = Opt;
    OptionsError = OptionsWriteFile(chosen, image);
    if (!OptionsError.empty())
        return 1;
    WriteSignature(Opt);
    CurrentOptionsFile = chosen;
    return 0;
}

} // namespace yax
