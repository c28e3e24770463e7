// Holds the installed browse link.
#include "capture/BrowseLink.h"

#include <atomic>

namespace yax {

namespace {
std::atomic<BrowseLink*> installed{nullptr};
}

BrowseLink* TheBrowseLink() { return installed.load(); }

void InstallBrowseLink(BrowseLink* link) { installed.store(link); }

void BrowseRequest(int request, int arg)
{
    BrowseLink* link = installed.load();
    if (link && link->Running())
        link->Request(request, arg);
}

void BrowseStop()
{
    BrowseLink* link = installed.load();
    if (link && link->Running())
        link->Stop();
}

} // namespace yax
