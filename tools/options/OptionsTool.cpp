// The options tool over the program's own options code. Message boxes and popups of
// the loader become lines on standard error, so a refused file says why.
#include "tools/options/OptionsTool.h"

#include "app/SilentDesktop.h"
#include "options/OptionsFields.h"
#include "options/OptionsFile.h"
#include "options/OptionsLimits.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace yax {

namespace {

// A desktop without a window: boxes and popups are written as text, questions are
// answered with no, dialogs are cancelled.
class ConsoleDesktop : public SilentDesktop {
public:
    explicit ConsoleDesktop(std::string& err) : m_err(err) {}
    void MessageBox(BoxKind, const std::string&, const std::string& text) override
    {
        m_err += text + "\n";
    }
    void StatusPopup(const std::string& text, int) override { m_err += text + "\n"; }

private:
    std::string& m_err;
};

const char* const kUsage =
    "usage: yax-options show FILE [FIELD...]   print the fields (all, or the named ones)\n"
    "       yax-options defaults               print the default settings\n"
    "       yax-options upgrade FILE [OUT]     load FILE (upgrading older versions), save it\n"
    "                                          to OUT (default: FILE again)\n"
    "       yax-options set FILE FIELD=VALUE... change fields of FILE (an older file is\n"
    "                                          upgraded first)\n"
    "       yax-options reset FILE             write a file with the default settings\n"
    "       yax-options fields                 list the field names\n";

void PrintFields(const Options& o, const std::vector<std::string>& names, std::string& out, std::string& err,
                 int& rc)
{
    if (names.empty()) {
        for (const auto& f : OptionFields())
            out += std::string(f.Name) + " = " + FieldValueText(o, f) + "\n";
        return;
    }
    for (const auto& name : names) {
        const OptionField* f = FindOptionField(name);
        if (!f) {
            err += "no such field: " + name + "\n";
            rc = 2;
            continue;
        }
        out += std::string(f->Name) + " = " + FieldValueText(o, *f) + "\n";
    }
}

// Reads a file's first image with the loader's checks but without its upgrade, so that
// "show" prints what the file holds. Only a regular file is read, and only as much of
// it as the record needs (a device or a FIFO could be endless or never answer).
bool ReadImage(const std::string& file, Options& o, std::string& err)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err += "can't open " + file + ": " + std::strerror(errno) + "\n";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err += "can't use " + file + ": " + (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file") + "\n";
        ::close(fd);
        return false;
    }
    std::vector<unsigned char> data(kOptionsSize);
    std::size_t got = 0;
    while (got < kOptionsSize) {
        ssize_t n = ::read(fd, data.data() + got, kOptionsSize - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err += "can't read " + file + ": " + std::strerror(errno) + "\n";
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (std::string problem = OptionsImageProblem(data.data(), got); !problem.empty()) {
        err += "Can't use this opts file " + file + ": " + problem + "\n";
        return false;
    }
    std::memcpy(&o, data.data(), kOptionsSize);
    return true;
}

bool WriteImage(const std::string& file, Options& o, std::string& err)
{
    std::string error = OptionsWriteFile(file, o);
    if (!error.empty()) {
        err += "can't write " + error + "\n";
        return false;
    }
    return true;
}

} // namespace

int RunOptionsTool(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    ConsoleDesktop desktop(err);
    InstallDesktop(&desktop);
    struct Uninstall {
        ~Uninstall() { InstallDesktop(nullptr); }
    } uninstall;

    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) += kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::string& verb = args[0];
    int rc = 0;

    if (verb == "fields") {
        for (const auto& f : OptionFields())
            out += std::string(f.Name) + "\n";
        return 0;
    }
    if (verb == "defaults") {
        Options o;
        OptionsReset(o);
        PrintFields(o, {args.begin() + 1, args.end()}, out, err, rc);
        return rc;
    }
    if (verb == "reset" && args.size() == 2) {
        Options o;
        OptionsReset(o);
        return WriteImage(args[1], o, err) ? 0 : 1;
    }
    if (verb == "show" && args.size() >= 2) {
        Options o;
        if (!ReadImage(args[1], o, err))
            return 1;
        PrintFields(o, {args.begin() + 2, args.end()}, out, err, rc);
        return rc;
    }
    if (verb == "upgrade" && (args.size() == 2 || args.size() == 3)) {
        OptionsReset(Opt);
        if (OptionsLoad(args[1].c_str()) != 0) {
            if (err.empty())
                err += "can't open " + OptionsError + "\n";
            return 1;
        }
        const std::string& target = args.size() == 3 ? args[2] : args[1];
        return WriteImage(target, Opt, err) ? 0 : 1;
    }
    if (verb == "set" && args.size() >= 3) {
        Options o;
        if (!ReadImage(args[1], o, err))
            return 1;
        // The file is saved as the current version: an older one is brought up to date
        // first, or its next load would upgrade over the values set now.
        char version[4];
        std::memcpy(version, o.Signature + 4, 4);
        if (std::memcmp(version, kOptionsVersion, 4) < 0)
            OptionsUpgrade(o, version);
        for (std::size_t i = 2; i < args.size(); ++i) {
            auto eq = args[i].find('=');
            const OptionField* f = eq == std::string::npos ? nullptr : FindOptionField(args[i].substr(0, eq));
            if (!f) {
                err += "not a FIELD=VALUE of a known field: " + args[i] + "\n";
                return 2;
            }
            if (f->Offset == 0) {
                err += "the signature is written by the program and cannot be set\n";
                return 2;
            }
            if (!SetFieldValue(o, *f, args[i].substr(eq + 1))) {
                err += "value does not fit " + std::string(f->Name) + ": " + args[i].substr(eq + 1) + "\n";
                return 2;
            }
        }
        return WriteImage(args[1], o, err) ? 0 : 1;
    }
    err += kUsage;
    return 2;
}

} // namespace yax
