// libFuzzer target of the phone book loader: any file content is loaded, sorted and
// turned into every text the program makes of an entry (list line, menu item, dial
// queue line, numbered login). Every text must end within its field.
#include "app/Desktop.h"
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

// A desktop that shows nothing: the loader's boxes go nowhere.
class SilentDesktop : public yax::Desktop {
public:
    void PostCommand(int, int, std::optional<std::string>) override {}
    void PumpMessages() override {}
    void StartTimer(int, int) override {}
    void StopTimer(int) override {}
    void Quit() override {}
    void MessageBox(yax::BoxKind, const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    int AskChoice(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
        return -1;
    }
    std::optional<std::string> Prompt(const std::string&, const std::string&, bool) override { return {}; }
    void StatusPopup(const std::string&, int) override {}
    std::optional<std::string> FileDialog(const std::string&, const std::string&, bool) override { return {}; }
    std::optional<std::vector<std::string>> FileMultiDialog(const std::string&, const std::string&) override
    {
        return {};
    }
    bool ClipboardHasText() override { return false; }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    void Tone(int, int) override {}
    bool RunProgram(const yax::ProgramRun&, bool) override { return false; }
    std::optional<std::vector<uint8_t>> ProfileRead(const std::string&, const std::string&) override { return {}; }
    void ProfileWrite(const std::string&, const std::string&, const std::vector<uint8_t>&) override {}
    bool HelpAvailable() override { return false; }
    void ShowHelpPanel(int) override {}
    void ActivateMain() override {}
    void SetTitle(const std::string&) override {}
    void SetMenuItem(int, bool) override {}
    bool MenuItemEnabled(int) override { return false; }
    bool RunSettingsNotebook(int) override { return false; }
    void Refresh() override {}
    void RedrawLamps() override {}
    void ApplyStripOptions() override {}
};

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
    static SilentDesktop desktop;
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
