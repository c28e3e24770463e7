// The toolbar table and its title-bar hints.
#include "gui/status/ToolbarTable.h"

#include "resources/MenuTable.h"

#include <array>
#include <cstring>

namespace yax::gui {

namespace {

constexpr int kModem = 7060, kCapture = 7010, kCliptext = 7030, kTransfer = 7040, kMisc = 7070;

constexpr std::array<ToolbarEntry, 24> kButtons{{
    {kModem, 8140, 0}, {kModem, 8141, 1}, {kModem, 8149, 2}, {0, 0, 0},
    {kCapture, 8092, 0}, {kCapture, 8018, 0}, {kCapture, 8022, 0}, {0, 0, 0},
    {kCliptext, 8131, 0}, {kCliptext, 8132, 0}, {kCliptext, 8133, 0}, {0, 0, 0},
    {kTransfer, 8074, 0}, {kTransfer, 8077, 0}, {kTransfer, 8094, 0}, {0, 0, 0},
    {kMisc, 8044, 1}, {kMisc, 8047, 2}, {0, 0, 0},
    {kMisc, 8036, 0}, {kMisc, 8038, 1}, {kMisc, 8039, 2}, {0, 0, 0},
    {0, 8198, 0},
}};

std::string Plain(const char* text, bool cut)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (cut && (*p == '\t' || *p == '.'))
            break;
        if (*p != '~')
            out.push_back(*p);
    }
    return out;
}

const MenuEntry* FindItem(std::span<const MenuEntry> items, int command)
{
    for (const MenuEntry& e : items) {
        if (e.Kind == MenuEntryKind::Item && e.Id == command)
            return &e;
        if (e.Kind == MenuEntryKind::Cascade)
            if (const MenuEntry* found = FindItem(e.Items, command))
                return found;
    }
    return nullptr;
}

} // namespace

std::span<const ToolbarEntry> ToolbarButtons() { return kButtons; }

std::string ToolbarHintText(int menu, int command)
{
    if (menu == 0)
        return "Close";
    for (const MenuPulldown& pulldown : MenuBarTable()) {
        if (pulldown.Id != menu)
            continue;
        if (const MenuEntry* item = FindItem(pulldown.Items, command))
            return Plain(pulldown.Text, false) + ", " + Plain(item->Text, true);
    }
    return {};
}

std::string ToolbarToolTip(int menu, int command)
{
    if (menu == 0)
        return command == 8198 ? "Exit (Alt+X)" : std::string();
    for (const MenuPulldown& pulldown : MenuBarTable()) {
        if (pulldown.Id != menu)
            continue;
        const MenuEntry* item = FindItem(pulldown.Items, command);
        if (!item)
            continue;
        // The item's text and, where it has one, its key: "Phone Book (Alt+D)".
        std::string tip = Plain(item->Text, true);
        const char* tab = std::strchr(item->Text, '\t');
        if (tab && tab[1])
            tip += std::string(" (") + (tab + 1) + ")";
        return tip;
    }
    return {};
}

} // namespace yax::gui
