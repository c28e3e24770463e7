// Test plug-in libraries for the host's tests.
#include "tests/plugins/PipTestSupport.h"

#include "plugins/host/PipTable.h"

#include <dlfcn.h>
#include <filesystem>

namespace yax::test {

std::string TestLibrary(const std::string& built) { return std::string(YAX_PIP_TEST_DIR) + "/" + built + ".so"; }

std::string InstallLibrary(const std::string& built, const std::string& dir, const std::string& name)
{
    const std::string to = dir + "/" + name;
    std::filesystem::copy_file(TestLibrary(built), to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

ControlHolder::~ControlHolder()
{
    for (void* h : m_handles)
        ::dlclose(h);
}

PipTestControl* ControlHolder::Open(const std::string& path)
{
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return nullptr;
    m_handles.push_back(h);
    auto fn = reinterpret_cast<PipTestControl* (*)()>(::dlsym(h, "pipTestControl"));
    return fn ? fn() : nullptr;
}

PipTestControl* ControlOf(int slot)
{
    PipDescriptor* d = PipSlot(slot);
    if (!d)
        return nullptr;
    auto fn = reinterpret_cast<PipTestControl* (*)()>(::dlsym(d->module, "pipTestControl"));
    return fn ? fn() : nullptr;
}

} // namespace yax::test
