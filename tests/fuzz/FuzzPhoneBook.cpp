// libFuzzer target of the phone book loader: any file content is loaded, sorted and
// turned into every text the program makes of an entry (list line, menu item, dial
// queue line, numbered login). Every text must end within its field.
#include "app/SilentDesktop.h"
#include "app/Startup.h"
#include "phone/book/PhoneBook.h"
#include "phone/dial/DialQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

const std::string& FilePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/yaxfuzzbook.XXXXXX";
        int fd = ::mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax;
    static yax::SilentDesktop desktop;
    InstallDesktop(&desktop);
    Startup.Unattended = true;
    FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    auto book = std::make_unique<PhoneBook>();
    const int n = PhoneBookLoad(*book, FilePath());
    Check(n >= 0 && n <= kPhoneSlots);
    PhoneBookSort(*book);
    for (const PhoneEntry& e : *book) {
        Check(std::memchr(e.Name, 0, sizeof e.Name) != nullptr);
        Check(std::memchr(e.EntryPassword, 0, sizeof e.EntryPassword) != nullptr);
        if (SlotFree(e))
            continue;
        Check(PhoneListLine(e, 20000).size() <= sizeof e.Name + 12);
        const std::string line = DialQueueLine(e);
        Check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
        Check(NumberLogin(FieldText(e.AutoLogin)).size() <= sizeof e.AutoLogin * 2);
    }
    for (const QuickAccessItem& item : QuickAccessItems(*book))
        Check(QuickAccessSlot(*book, item.Text) >= 0);
    return 0;
}
