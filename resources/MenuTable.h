// The main window's menu bar and accelerator table as plain data. A menu text marks its
// mnemonic with "~" and carries the key that runs the item after a tab, as it is shown
// at the right of the item; that key text is only shown, the keys themselves are the
// accelerator table's (or the terminal's, for PgUp and PgDn). The pull-down ids double
// as the help panel numbers of their menus.
#pragma once

#include <span>

namespace yax {

enum class MenuEntryKind { Item, Separator, Cascade };

struct MenuEntry {
    MenuEntryKind Kind;
    int Id;                            // command number; the cascade's own id; 0 for a separator
    const char* Text;                  // nullptr for a separator
    std::span<const MenuEntry> Items;  // a cascade's items
};

struct MenuPulldown {
    int Id;
    const char* Text;
    std::span<const MenuEntry> Items;
};

// The pull-downs of the menu bar, left to right.
std::span<const MenuPulldown> MenuBarTable();

// The pull-down of the menu bar that holds the item id (also inside a cascade), 0 when
// no menu holds it. Its id is the help panel of the item.
int MenuOf(int id);

// Modifier bits of an accelerator.
constexpr unsigned kAccelShift = 1;
constexpr unsigned kAccelCtrl = 2;
constexpr unsigned kAccelAlt = 4;

// Keys of accelerators that are not characters.
constexpr int kAccelKeyInsert = 0x100;
constexpr int kAccelKeyEnd = 0x101;
constexpr int kAccelKeyF10 = 0x102;

// One accelerator. Key is a character (an upper-case letter stands for the letter typed
// with Shift) or one of the kAccelKey values.
struct Accelerator {
    int Key;
    unsigned Modifiers;
    int Cmd;
};

std::span<const Accelerator> AcceleratorTable();

} // namespace yax
