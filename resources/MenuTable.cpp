// The menu bar (resource 1000) and the accelerator table (resource 1000) of the main
// window.
#include "resources/MenuTable.h"

namespace yax {

namespace {

constexpr MenuEntry Item(int id, const char* text) { return {MenuEntryKind::Item, id, text, {}}; }
constexpr MenuEntry Separator() { return {MenuEntryKind::Separator, 0, nullptr, {}}; }
constexpr MenuEntry Cascade(int id, const char* text, std::span<const MenuEntry> items)
{
    return {MenuEntryKind::Cascade, id, text, items};
}

constexpr MenuEntry kModem[] = {
    Item(8152, "Initialize"),
    Item(8141, "~Dial..."),
    Item(8142, "~XDial..."),
    Item(8148, "~Redial\tAlt+R"),
    Item(8149, "~Hangup\tAlt+H"),
    Separator(),
    Item(8049, "~Send Break\tCtrl+End"),
    Item(8153, "Re~open Line"),
    Separator(),
    Item(8140, "~Phone Book...\tAlt+D"),
    Item(8089, "Call ~Next\tAlt+N"),
};

constexpr MenuEntry kLogfile[] = {
    Item(8017, "Set ~Name..."),
    Item(8020, "~Default Name"),
    Item(8014, "~Open\tAlt+L"),
    Item(8015, "~Close\tAlt+L"),
};

constexpr MenuEntry kCapture[] = {
    Item(8092, "~Browse...\tAlt+B"),
    Item(8018, "Clea~r"),
    Item(8021, "~Load..."),
    Item(8023, "~Edit"),
    Item(8022, "~Print"),
};

constexpr MenuEntry kCliptext[] = {
    Item(8130, "Mark"),
    Item(8131, "Send\tShift+Ins"),
    Item(8132, "Send (no CR's)\tAlt+Ins"),
    Item(8133, "Send ~Quoted\tAlt+Q"),
    Item(8134, "~Edit"),
    Item(8135, "~Print\tAlt *"),
};

constexpr MenuEntry kTransfer[] = {
    Item(8077, "~Upload...\tPgUp"),
    Item(8074, "~Download...\tPgDn"),
    Item(8051, "~ASCII-Send...\tCtrl+PgUp"),
    Item(8094, "~Plugs...\tAlt+U"),
    Item(8095, "~Transfer Shell\tAlt+J"),
};

constexpr MenuEntry kMisc[] = {
    Item(8044, "~Start Script...\tAlt +"),
    Item(8047, "Sto~p Script\tAlt -"),
    Separator(),
    Item(8087, "~Lock Macros"),
    Item(8088, "~Unlock Macros"),
    Separator(),
    Item(8036, "~Reset Timer"),
    Item(8038, "~Stop Timer"),
    Item(8039, "~Go Timer"),
    Item(8085, "Set T~imer..."),
    Separator(),
    Item(8151, "~Clear Screen\tAlt #"),
    Separator(),
    Item(8050, "~Editor\tAlt+E"),
    // The user's shell in a terminal window of the desktop.
    Item(8093, "~Shell\tAlt /"),
};

constexpr MenuEntry kJumpTo[] = {
    Item(8101, "Serial..."),
    Item(8102, "Terminal..."),
    Item(8111, "Capture..."),
    Item(8105, "Emulation..."),
    Item(8104, "Transfer..."),
    Item(8103, "Modem..."),
    Item(8108, "Macros..."),
    Item(8107, "Safety..."),
    Item(8106, "Path..."),
    Item(8110, "Window..."),
    Item(8109, "Timing..."),
};

constexpr MenuEntry kOptions[] = {
    Item(8100, "~Settings...\tAlt+S"),
    Separator(),
    Cascade(7055, "~Jump to", kJumpTo),
    Separator(),
    Item(8026, "~Save As..."),
    Item(8027, "~Load..."),
    Item(8028, "~Reset"),
};

constexpr MenuEntry kHelp[] = {
    Item(8121, "~Overview"),
    Item(8126, "General ~Topics"),
    Item(8123, "YAX ~Keys"),
    Item(8127, "~Script Commands"),
    Item(8119, "~Common Problems"),
    Item(8118, "~Lesser Known Functions"),
    Item(8122, "~Using Help"),
    Item(8120, "Hel~p Contents"),
    Separator(),
    Item(8124, "~Product Information..."),
};

constexpr MenuPulldown kMenuBar[] = {
    {7060, "~Modem", kModem},
    {7020, "Lo~gfile", kLogfile},
    {7010, "C~apture", kCapture},
    {7030, "Clip~text", kCliptext},
    {7040, "Trans~fer", kTransfer},
    {7070, "M~isc", kMisc},
    {7050, "~Options", kOptions},
    {7080, "Help", kHelp},
};

constexpr unsigned Alt = kAccelAlt;

constexpr Accelerator kAccelerators[] = {
    {'b', Alt, 8092}, {'B', Alt, 8092},
    {'d', Alt, 8140}, {'D', Alt, 8140},
    {'e', Alt, 8050}, {'E', Alt, 8050},
    {'h', Alt, 8149}, {'H', Alt, 8149},
    {'j', Alt, 8095}, {'J', Alt, 8095},
    {'l', Alt, 8016}, {'L', Alt, 8016},
    {'n', Alt, 8089}, {'N', Alt, 8089},
    {'p', Alt, 8101}, {'P', Alt, 8101},
    {'q', Alt, 8133}, {'Q', Alt, 8133},
    {'r', Alt, 8148}, {'R', Alt, 8148},
    {'s', Alt, 8100}, {'S', Alt, 8100},
    {'u', Alt, 8094}, {'U', Alt, 8094},
    {'x', Alt, 8198}, {'X', Alt, 8198},
    {'/', Alt, 8093},
    {'#', Alt, 8151},
    {'-', Alt, 8047},
    {'+', Alt, 8044},
    {'*', Alt, 8135},
    {kAccelKeyInsert, kAccelShift, 8131},
    {kAccelKeyInsert, kAccelAlt, 8132},
    {kAccelKeyEnd, kAccelCtrl, 8049},
    {kAccelKeyF10, kAccelCtrl | kAccelShift, 8031},
};

bool Holds(std::span<const MenuEntry> items, int id)
{
    for (const MenuEntry& e : items) {
        if (e.Kind == MenuEntryKind::Item && e.Id == id)
            return true;
        if (e.Kind == MenuEntryKind::Cascade && Holds(e.Items, id))
            return true;
    }
    return false;
}

} // namespace

std::span<const MenuPulldown> MenuBarTable() { return kMenuBar; }

std::span<const Accelerator> AcceleratorTable() { return kAccelerators; }

int MenuOf(int id)
{
    for (const MenuPulldown& p : kMenuBar) {
        if (Holds(p.Items, id))
            return p.Id;
    }
    return 0;
}

} // namespace yax
