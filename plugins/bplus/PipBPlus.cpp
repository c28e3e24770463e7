// The exports of the plug-in library, with C linkage, as the host looks them up.
#include "plugins/bplus/BPlusDisplay.h"
#include "plugins/bplus/BPlusEntry.h"

#include <new>

#define PIP_EXPORT extern "C" __attribute__((visibility("default")))

using namespace yax::bplus;

namespace {

// Nothing may unwind into the host: without memory for its buffers an operation ends.
template <typename F>
int Guarded(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

} // namespace

PIP_EXPORT int pipIntro(PipHost* host, PipDescriptor* self)
{
    return Intro(host, self);
}

PIP_EXPORT int pipInit(PipHost* host, PipDescriptor* self)
{
    return Init(host, self);
}

PIP_EXPORT int pipSetup(PipHost* host, PipDescriptor* self)
{
    BPlusSettings* current = SettingsOf(self);
    if (!HostVersionOk(host) || !current || !host->anchor)
        return 1;
    BPlusSettings edited = *current;
    const int shown = Guarded([&] { return ShowSettingsDialog(host, edited) ? 0 : 2; });
    if (shown == 1)
        return 1;
    if (shown == 2)
        return 0; // cancelled: nothing changes
    if (!ApplySettings(host, self, edited)) {
        if (host->msgError)
            host->msgError("The Compuserve B+ settings could not be saved in the user profile.");
        return 1;
    }
    return 0;
}

PIP_EXPORT int pipSend(PipHost* host, PipDescriptor* self, char*, PipFileList)
{
    return Guarded([&] {
        if (HostVersionOk(host))
            TheEngine().SetViewFactory(ProgressWindowFactory(host));
        return Send(host, self);
    });
}

PIP_EXPORT int pipReceive(PipHost* host, PipDescriptor* self, char*, PipFileList)
{
    return Guarded([&] {
        if (HostVersionOk(host))
            TheEngine().SetViewFactory(ProgressWindowFactory(host));
        return Receive(host, self);
    });
}

PIP_EXPORT int pipCleanup(PipHost* host, PipDescriptor* self)
{
    return Cleanup(host, self);
}
