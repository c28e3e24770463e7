// libFuzzer target of the options-file loader: files of any size and content are
// loaded as the program loads the standard file at start-up. A loaded record must have
// every text ending within its field and its clamped numbers in range, and showing
// every field (as the options tool does) must read nothing past the record. A refused
// file must leave the record as it was.
#include "options/OptionsFields.h"
#include "options/OptionsFile.h"
#include "options/OptionsLimits.h"
#include "tests/support/ScriptedDesktop.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax;
    static test::ScriptedDesktop desktop;
    static const int fd = ::memfd_create("options", MFD_CLOEXEC);
    Check(fd >= 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    desktop.Log.clear();

    Check(::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0);
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        Check(n > 0);
        done += static_cast<size_t>(n);
    }

    OptionsReset(Opt);
    const Options before = Opt;
    if (OptionsLoad(path.c_str()) != 0) {
        Check(std::memcmp(&before, &Opt, sizeof Opt) == 0);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const char*>(&Opt);
    for (const OptionField& f : OptionFields()) {
        if (f.Type == FieldType::Text && f.Offset != 0)
            Check(::strnlen(bytes + f.Offset, f.Size) < f.Size);
        Check(!FieldValueText(Opt, f).empty());
    }
    Check(Opt.CaptureSizeK >= kCaptureSizeMinK && Opt.CaptureSizeK <= kCaptureSizeMaxK);
    Check(Opt.BreakTime >= 0 && Opt.BreakTime <= kBreakTimeMaxMs);
    Check(Opt.AsciiCharDelay >= 0 && Opt.AsciiCharDelay <= kCharDelayMaxMs);
    return 0;
}
