// Placement of received files.
#include "transfer/ReceivedFile.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"
#include "transfer/XferFile.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace yax {

namespace {

constexpr int ZCBIN = 1;
constexpr int ZMAPND = 3;
constexpr int ZMPROT = 7;
constexpr int ZMMASK = 0x1F;   // the management value without its flag bit

bool Exists(const std::string& name)
{
    return ::access(name.c_str(), R_OK) == 0;
}

std::string BaseNameOf(const std::string& name)
{
    std::size_t cut = name.find_last_of("/\\:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool DeviceName(const std::string& part)
{
    std::string stem = Lower(part.substr(0, part.find('.')));
    static const char* const kNames[] = {"con", "prn", "aux", "nul", "clock$"};
    for (const char* name : kNames)
        if (stem == name)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0)
        && std::isdigit(static_cast<unsigned char>(stem[3]));
}

// The directory the local name ends up in, resolved, stays inside the directory it
// was placed in (a link below it must not lead elsewhere).
bool InsideDirectory(const std::string& local, const std::string& top)
{
    if (top.empty())
        return true;
    char root[PATH_MAX];
    char dir[PATH_MAX];
    if (!::realpath(top.c_str(), root))
        return true;   // the open will fail and say so
    std::string parent = local.substr(0, local.find_last_of('/') + 1);
    if (parent.empty())
        parent = ".";
    if (!::realpath(parent.c_str(), dir))
        return true;
    std::string r = root, d = dir;
    return d == r || (d.size() > r.size() && d.compare(0, r.size(), r) == 0 && d[r.size()] == '/')
        || r == "/";
}

void ShowMode()
{
    const char* check = Transfer.LastHeaderCrc32 ? "CRC32" : Transfer.CrcInUse ? "CRC16" : "checksum";
    TransferMessage(LoadMsg(kMsgFileMode), "BIN", check, Transfer.OpenMode == "wb" ? "write" : "append");
}

enum class Choice { Overwrite, NewName, Resume, Skip };

Choice Ask(bool zmodem)
{
    auto answer = AskChoice(LoadMsg(kMsgFileExists), LoadMsg(kMsgButtonNewName), LoadMsg(kMsgButtonOverwrite),
                            LoadMsg(zmodem ? kMsgButtonResume : kMsgButtonSkip));
    if (!answer || answer->empty() || (*answer)[0] == 'S')
        return Choice::Skip;
    if ((*answer)[0] == 'R')
        return Choice::Resume;
    if ((*answer)[0] == 'N')
        return Choice::NewName;
    return Choice::Overwrite;
}

} // namespace

bool SafeReceivedName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == ".." || DeviceName(part))
            return false;
        for (unsigned char ch : part)
            if (ch < 0x20 || ch == 0x7F)
                return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

void RouteMailFile(std::string& name)
{
    std::string download = Opt.DownloadPath;
    // The option may be written with or without a separator at its end.
    while (download.size() > 1 && download.back() == '/')
        download.pop_back();
    const std::size_t n = download.size();
    if (n == 0 || name.size() < n + 1 + 4 || name.compare(0, n, download) != 0 || name[n] != '/')
        return;
    const std::string ext = Lower(name.substr(name.size() - 4));
    static const char* const kPackets[] = {".qw", ".mo", ".tu", ".we", ".th", ".fr", ".sa", ".su"};
    bool mail = false;
    for (const char* p : kPackets)
        if (ext.compare(0, 3, p) == 0 && (std::isdigit(static_cast<unsigned char>(ext[3])) || ext[3] == 'k'))
            mail = true;
    if (!mail || Opt.MailDownloadPath[0] == '\0')
        return;
    std::string mailDir = Opt.MailDownloadPath;
    while (mailDir.size() > 1 && mailDir.back() == '/')
        mailDir.pop_back();
    name = mailDir + "/" + name.substr(n + 1);
}

int MakeNewName(std::string& name)
{
    // The number replaces the end of the file's own name, never a directory part.
    const std::size_t baseStart = name.find_last_of('/') + 1;
    const std::size_t length = name.size() - baseStart;
    if (length == 0)
        return -1;
    const int tries = length == 1 ? 10 : 100;
    std::string candidate = name;
    for (int i = 1; i < tries; ++i) {
        const std::string digits = std::to_string(i);
        candidate = name;
        candidate.replace(candidate.size() - digits.size(), digits.size(), digits);
        if (!Exists(candidate)) {
            name = candidate;
            return 0;
        }
    }
    return -1;
}

int OpenReceivedFile(const uint8_t* block, std::size_t length)
{
    Transfer.ResumeFlag = false;
    Transfer.ResumePosition = 0;
    Transfer.OpenMode = "wb";
    if (Transfer.Conversion != ZCBIN && (Transfer.Management & ZMMASK) == ZMAPND)
        Transfer.OpenMode = "ab";

    std::size_t nameEnd = 0;
    while (nameEnd < length && block[nameEnd] != 0)
        ++nameEnd;
    std::string sent(reinterpret_cast<const char*>(block), nameEnd);
    if (sent.empty())
        return 0;
    // Senders from systems with "\" separators name their directories that way.
    for (char& ch : sent)
        if (ch == '\\')
            ch = '/';
    if (!SafeReceivedName(sent)) {
        TransferMessage("\033eRefused file name %.80s", sent.c_str());
        return -1;
    }

    std::string local = Transfer.PathPrefix + sent;
    RouteMailFile(local);
    const bool routed = local != Transfer.PathPrefix + sent;
    if (!InsideDirectory(local, routed ? std::string(Opt.MailDownloadPath) : Transfer.PathPrefix)) {
        TransferMessage("\033eRefused file name %.80s", sent.c_str());
        return -1;
    }

    if (Exists(local)) {
        if ((Transfer.Management & ZMMASK) == ZMPROT)
            return -1;
        TransferProgress(PROGRESS_SIZE, 0);
        const bool canResume = Transfer.ResumeSupported || Transfer.ZmodemSeen;
        Choice choice;
        switch (Opt.FileExists) {
        case 4: choice = Choice::Overwrite; break;
        case 1: choice = Choice::NewName; break;
        case 3: choice = Choice::Skip; break;
        case 2:
            if (canResume) {
                choice = Choice::Resume;
                break;
            }
            [[fallthrough]];
        default:
            TransferProgressName(local);
            choice = Ask(canResume);
            break;
        }
        if (choice == Choice::Skip)
            return -1;
        if (choice == Choice::Resume) {
            Transfer.OpenMode = "ab";
            Transfer.ResumeFlag = true;
        }
        if (choice == Choice::NewName) {
            std::string fresh = local;
            if (MakeNewName(fresh) != 0)
                return -1;
            if (Opt.RenameOldFile) {
                if (std::rename(local.c_str(), fresh.c_str()) != 0) {
                    TransferMessage("\033eCan't rename %.40s: %.40s", BaseNameOf(local).c_str(), std::strerror(errno));
                    return -1;
                }
            } else {
                local = fresh;
            }
        }
    }
    Transfer.LocalName = local;

    // The counters start over before the size is shown, so that the size stays known
    // to the progress display.
    TransferMessage("\033e");
    TransferProgress(PROGRESS_RESET, 0);
    TransferProgressName(local);
    Transfer.ExpectedSize = kUnknownSize;
    if (nameEnd + 1 < length) {
        long size = 0;
        int digits = 0;
        for (std::size_t i = nameEnd + 1; i < length && std::isdigit(block[i]) && digits < 18; ++i, ++digits)
            size = size * 10 + (block[i] - '0');
        if (size > 0)
            Transfer.ExpectedSize = size;
    }
    if (Transfer.ExpectedSize != kUnknownSize)
        TransferProgress(PROGRESS_SIZE, Transfer.ExpectedSize);
    TransferMessage(LoadMsg(kMsgReceiving), BaseNameOf(local).c_str());
    ShowMode();

    const long hint = Transfer.ExpectedSize == kUnknownSize ? 0 : Transfer.ExpectedSize;
    Transfer.Output = XferOpen(local, Transfer.OpenMode.c_str(), hint);
    if (!Transfer.Output) {
        TransferMessage(LoadMsg(kMsgCantOpenOutputFile));
        return -1;
    }
    if (Transfer.ResumeFlag) {
        struct stat st{};
        Transfer.ResumePosition = ::fstat(::fileno(Transfer.Output), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
    return 0;
}

int OpenXmodemFile(const std::string& given)
{
    const std::string local = given.empty() ? "foo" : given;
    Transfer.LocalName = local;
    Transfer.OpenMode = "wb";
    Transfer.ResumeFlag = false;
    Transfer.ResumePosition = 0;
    Transfer.ExpectedSize = kUnknownSize;
    TransferProgressName(local);
    TransferMessage("\033e");
    ShowMode();
    if (Exists(local)) {
        bool overwrite = Opt.FileExists == 4;
        if (Opt.FileExists == 3)
            return -1;
        if (!overwrite) {
            auto answer = AskChoice(LoadMsg(kMsgFileExists), LoadMsg(kMsgButtonOverwrite), LoadMsg(kMsgButtonSkip), "");
            if (!answer || answer->empty() || (*answer)[0] == 'S')
                return -1;
        }
    }
    TransferMessage(LoadMsg(kMsgReadyToReceive), BaseNameOf(local).c_str());
    Transfer.Output = XferOpen(local, "wb", 0);
    if (!Transfer.Output) {
        TransferMessage(LoadMsg(kMsgCantOpenOutputFile));
        return -1;
    }
    return 0;
}

int WriteReceivedFile(const void* bytes, std::size_t count)
{
    if (!Transfer.Output)
        return -1;
    if (count == 0)
        return 0;
    if (XferWrite(bytes, 1, count, Transfer.Output) != count) {
        ReportError("Can't write %.40s: %.40s", BaseNameOf(Transfer.LocalName).c_str(), std::strerror(errno));
        return -1;
    }
    return 0;
}

int CloseReceivedFile()
{
    if (!Transfer.Output)
        return 0;
    std::FILE* file = Transfer.Output;
    Transfer.Output = nullptr;
    if (XferClose(file) != 0) {
        TransferMessage(LoadMsg(kMsgFileCloseError));
        return -1;
    }
    return 0;
}

} // namespace yax
