// Holds the installed desktop.
#include "app/Desktop.h"

#include <cstdio>
#include <cstdlib>

namespace yax {

namespace {
Desktop* installed = nullptr;
}

Desktop& TheDesktop()
{
    if (!installed) {
        // A core routine ran before the program or a test installed a desktop: a
        // programming error that must not pass silently.
        std::fputs("yax: no desktop installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void InstallDesktop(Desktop* desktop) { installed = desktop; }

} // namespace yax
