// Finding and binding the plug-in libraries.
#include "plugins/host/PipTable.h"

#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipHostServices.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace yax {

PipTableRecord PipTable{};

namespace {

template <typename Fn>
Fn Bind(void* module, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(module, name));
}

bool IsPlugInName(const std::string& name)
{
    return name.size() > 6 && name.compare(0, 3, "PIP") == 0 && name.compare(name.size() - 3, 3, ".so") == 0;
}

// Code any other user could have replaced is not run: a library file must be a
// regular file that is not writable by everybody.
bool SafeToLoad(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & S_IWOTH) == 0;
}

std::string ProgramDirectory()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

int PipCount() { return PipTable.Count; }

PipDescriptor* PipSlot(int index)
{
    return index >= 0 && index < PipTable.Count ? &PipTable.Slot[index] : nullptr;
}

std::string PipText(const char* field, std::size_t size)
{
    return std::string(field, ::strnlen(field, size));
}

std::string PipName(const PipDescriptor& d) { return PipText(d.name, sizeof d.name); }
std::string PipUploadTrigger(const PipDescriptor& d) { return PipText(d.uploadTrigger, sizeof d.uploadTrigger); }
std::string PipDownloadTrigger(const PipDescriptor& d)
{
    return PipText(d.downloadTrigger, sizeof d.downloadTrigger);
}
std::string PipCustomLabel(const PipDescriptor& d) { return PipText(d.customLabel, sizeof d.customLabel); }

int PipLoad(const std::string& path)
{
    // A further library has no slot; the host record after the table stays untouched.
    if (PipTable.Count >= kPipSlots || !SafeToLoad(path))
        return -1;
    // A name with a slash is opened as that file, never searched for.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return -1;
    PipDescriptor bound{};
    bound.module = module;
    bound.pipIntro = Bind<PipIntroFn>(module, "pipIntro");
    bound.pipInit = Bind<PipInitFn>(module, "pipInit");
    bound.pipSetup = Bind<PipSetupFn>(module, "pipSetup");
    bound.pipSend = Bind<PipSendFn>(module, "pipSend");
    bound.pipReceive = Bind<PipReceiveFn>(module, "pipReceive");
    bound.pipCleanup = Bind<PipCleanupFn>(module, "pipCleanup");
    bound.pipCustom = Bind<PipCustomFn>(module, "pipCustom");
    if (!bound.pipIntro || !bound.pipInit || !bound.pipSetup || !bound.pipSend || !bound.pipReceive ||
        !bound.pipCleanup) {
        ::dlclose(module);
        return -1;
    }
    const int index = PipTable.Count++;
    PipDescriptor& slot = PipTable.Slot[index];
    slot = bound;
    PipFillHost(&PipTable.Host);
    slot.pipIntro(&PipTable.Host, &slot);
    // The plug-in writes the whole record it is given; what the host owns is its own
    // again afterwards, whatever the plug-in did to it.
    slot.module = bound.module;
    slot.pipIntro = bound.pipIntro;
    slot.pipInit = bound.pipInit;
    slot.pipSetup = bound.pipSetup;
    slot.pipSend = bound.pipSend;
    slot.pipReceive = bound.pipReceive;
    slot.pipCleanup = bound.pipCleanup;
    slot.pipCustom = bound.pipCustom;
    return index;
}

std::vector<std::string> PipSearchDirectories()
{
    std::vector<std::string> dirs;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd))
        dirs.emplace_back(cwd);
    if (std::string own = ProgramDirectory(); !own.empty())
        dirs.push_back(own);
    return dirs;
}

int PipDiscoverIn(const std::vector<std::string>& directories)
{
    PipFillHost(&PipTable.Host);
    std::set<std::string> seenNames;
    std::set<std::string> seenDirs;
    int loaded = 0;
    for (const std::string& dir : directories) {
        char real[PATH_MAX];
        if (!::realpath(dir.c_str(), real) || !seenDirs.insert(real).second)
            continue;
        DIR* d = ::opendir(real);
        if (!d)
            continue;
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(d))
            if (IsPlugInName(e->d_name))
                names.emplace_back(e->d_name);
        ::closedir(d);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // A copy that cannot be loaded here leaves the name to a later directory.
            if (seenNames.count(name) || PipLoad(std::string(real) + "/" + name) < 0)
                continue;
            seenNames.insert(name);
            ++loaded;
        }
    }
    return loaded;
}

int PipDiscover()
{
    const int loaded = PipDiscoverIn(PipSearchDirectories());
    PipInstallAutoStart();
    return loaded;
}

void PipUnloadAll()
{
    PipRemoveAutoStart();
    for (int i = 0; i < PipTable.Count; ++i)
        if (PipTable.Slot[i].module)
            ::dlclose(PipTable.Slot[i].module);
    std::memset(PipTable.Slot, 0, sizeof PipTable.Slot);
    PipTable.Count = 0;
}

} // namespace yax
