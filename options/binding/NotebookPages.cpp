// The notebook's page table and the tab texts taken from the "Jump to" menu.
#include "options/binding/NotebookPages.h"

#include "resources/MenuTable.h"

namespace yax {

namespace {

// Rows in tab order. NotebookPageIndex returns a row's position in this array, so reordering the
// rows moves the tabs.
constexpr NotebookPage kPages[] = {
    {8101, 20001, "Set Serial Parameters", false, PageApply::All},
    {8102, 20002, "Terminal", false, PageApply::All},
    {8111, 20010, "Capture", false, PageApply::All},
    {8105, 20005, "Emulation", false, PageApply::All},
    {8104, 20004, "Transfer", false, PageApply::All},
    {8103, 20003, "Modem", false, PageApply::All},
    {8108, 20008, "Define Function Keys", true, PageApply::ModifiedOnly},
    {8107, 20007, "Safety", true, PageApply::ModifiedOnly},
    {8106, 20006, "Pathnames", false, PageApply::ModifiedOnly},
    {8110, 20009, "Window", false, PageApply::All},
    {8109, 20011, "Phone Units", false, PageApply::All},
};

// Settings is not a row of its own; NotebookPageOfCommand maps it to the first row.
constexpr int kSettingsCommand = 8100;
constexpr std::size_t kTabTextMax = 40;

// Searches depth first through cascades and returns the first item with the id, or nullptr.
const char* MenuText(std::span<const MenuEntry> items, int id)
{
    for (const MenuEntry& e : items) {
        if (e.Kind == MenuEntryKind::Item && e.Id == id)
            return e.Text;
        if (e.Kind == MenuEntryKind::Cascade)
            if (const char* t = MenuText(e.Items, id))
                return t;
    }
    return nullptr;
}

} // namespace

std::span<const NotebookPage> NotebookPageTable() { return kPages; }

const NotebookPage* NotebookPageOfDialog(int dialogId)
{
    for (const NotebookPage& p : kPages)
        if (p.Dialog == dialogId)
            return &p;
    return nullptr;
}

const NotebookPage* NotebookPageOfCommand(int cmd)
{
    if (cmd == kSettingsCommand)
        return &kPages[0];
    for (const NotebookPage& p : kPages)
        if (p.Command == cmd)
            return &p;
    return nullptr;
}

int NotebookPageIndex(int dialogId)
{
    const NotebookPage* p = NotebookPageOfDialog(dialogId);
    // The pointer difference is the row's position; an unknown id falls back to 0, the first row.
    return p ? static_cast<int>(p - kPages) : 0;
}

std::string NotebookTabText(const NotebookPage& page)
{
    std::string text;
    for (const MenuPulldown& menu : MenuBarTable())
        if (const char* t = MenuText(menu.Items, page.Command)) {
            text = t;
            break;
        }
    // When no menu item has the page's command, the table title is used; either text is then cut
    // to 40 characters.
    if (text.empty())
        text = page.Title;
    if (text.size() > kTabTextMax)
        text.resize(kTabTextMax);
    return text;
}

} // namespace yax
