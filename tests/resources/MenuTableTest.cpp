// Tests of the menu bar and accelerator table data: the pull-downs and their items in
// order with ids, texts and separators, the well-formedness of mnemonics and key texts,
// the help panel lookup of an item, and that every Alt+letter accelerator exists for
// both cases of the letter with the same command.
#include "resources/MenuTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace yax {
namespace {

// One line per entry: "id text", "-" for a separator, "> id text" for a cascade whose
// items follow, indented by two blanks.
std::vector<std::string> Lines(std::span<const MenuEntry> items, const std::string& indent = "")
{
    std::vector<std::string> lines;
    for (const MenuEntry& e : items) {
        switch (e.Kind) {
        case MenuEntryKind::Separator:
            lines.push_back(indent + "-");
            break;
        case MenuEntryKind::Item:
            lines.push_back(indent + std::to_string(e.Id) + " " + e.Text);
            break;
        case MenuEntryKind::Cascade: {
            lines.push_back(indent + "> " + std::to_string(e.Id) + " " + e.Text);
            auto inner = Lines(e.Items, indent + "  ");
            lines.insert(lines.end(), inner.begin(), inner.end());
            break;
        }
        }
    }
    return lines;
}

const MenuPulldown* Pulldown(int id)
{
    for (const MenuPulldown& p : MenuBarTable())
        if (p.Id == id)
            return &p;
    return nullptr;
}

TEST(MenuBar, PulldownsLeftToRight) {
    std::vector<std::pair<int, std::string>> got;
    for (const MenuPulldown& p : MenuBarTable())
        got.emplace_back(p.Id, p.Text);
    std::vector<std::pair<int, std::string>> want = {
        {7060, "~Modem"},    {7020, "Lo~gfile"}, {7010, "C~apture"}, {7030, "Clip~text"},
        {7040, "Trans~fer"}, {7070, "M~isc"},    {7050, "~Options"}, {7080, "Help"},
    };
    EXPECT_EQ(got, want);
}

struct PulldownCase {
    int Id;
    std::vector<std::string> Lines;
};

class PulldownItems : public testing::TestWithParam<PulldownCase> {};

TEST_P(PulldownItems, ItemsAndSeparatorsInOrder) {
    const PulldownCase& c = GetParam();
    const MenuPulldown* p = Pulldown(c.Id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Lines(p->Items), c.Lines);
}

INSTANTIATE_TEST_SUITE_P(MenuBar, PulldownItems, testing::Values(
    PulldownCase{7060, {"8152 Initialize", "8141 ~Dial...", "8142 ~XDial...", "8148 ~Redial\tAlt+R",
                        "8149 ~Hangup\tAlt+H", "-", "8049 ~Send Break\tCtrl+End", "8153 Re~open Line", "-",
                        "8140 ~Phone Book...\tAlt+D", "8089 Call ~Next\tAlt+N"}},
    PulldownCase{7020, {"8017 Set ~Name...", "8020 ~Default Name", "8014 ~Open\tAlt+L",
                        "8015 ~Close\tAlt+L"}},
    PulldownCase{7010, {"8092 ~Browse...\tAlt+B", "8018 Clea~r", "8021 ~Load...", "8023 ~Edit",
                        "8022 ~Print"}},
    PulldownCase{7030, {"8130 Mark", "8131 Send\tShift+Ins", "8132 Send (no CR's)\tAlt+Ins",
                        "8133 Send ~Quoted\tAlt+Q", "8134 ~Edit", "8135 ~Print\tAlt *"}},
    PulldownCase{7040, {"8077 ~Upload...\tPgUp", "8074 ~Download...\tPgDn",
                        "8051 ~ASCII-Send...\tCtrl+PgUp", "8094 ~Plugs...\tAlt+U",
                        "8095 ~Transfer Shell\tAlt+J"}},
    PulldownCase{7070, {"8044 ~Start Script...\tAlt +", "8047 Sto~p Script\tAlt -", "-",
                        "8087 ~Lock Macros", "8088 ~Unlock Macros", "-", "8036 ~Reset Timer",
                        "8038 ~Stop Timer", "8039 ~Go Timer", "8085 Set T~imer...", "-",
                        "8151 ~Clear Screen\tAlt #", "-", "8050 ~Editor\tAlt+E", "8093 ~Shell\tAlt /"}},
    PulldownCase{7050, {"8100 ~Settings...\tAlt+S", "-", "> 7055 ~Jump to", "  8101 Serial...",
                        "  8102 Terminal...", "  8111 Capture...", "  8105 Emulation...",
                        "  8104 Transfer...", "  8103 Modem...", "  8108 Macros...", "  8107 Safety...",
                        "  8106 Path...", "  8110 Window...", "  8109 Timing...", "-",
                        "8026 ~Save As...", "8027 ~Load...", "8028 ~Reset"}},
    PulldownCase{7080, {"8121 ~Overview", "8126 General ~Topics", "8123 YAX ~Keys",
                        "8127 ~Script Commands", "8119 ~Common Problems",
                        "8118 ~Lesser Known Functions", "8122 ~Using Help", "8120 Hel~p Contents", "-",
                        "8124 ~Product Information..."}}));

void CollectItems(std::span<const MenuEntry> items, std::vector<const MenuEntry*>& out)
{
    for (const MenuEntry& e : items) {
        if (e.Kind == MenuEntryKind::Cascade)
            CollectItems(e.Items, out);
        if (e.Kind != MenuEntryKind::Separator)
            out.push_back(&e);
    }
}

std::vector<const MenuEntry*> AllItems()
{
    std::vector<const MenuEntry*> all;
    for (const MenuPulldown& p : MenuBarTable())
        CollectItems(p.Items, all);
    return all;
}

TEST(MenuBar, EveryIdOnce) {
    std::set<int> seen;
    for (const MenuPulldown& p : MenuBarTable())
        EXPECT_TRUE(seen.insert(p.Id).second) << p.Id;
    for (const MenuEntry* e : AllItems())
        EXPECT_TRUE(seen.insert(e->Id).second) << e->Id;
}

// A mnemonic marks exactly one following character that is not a blank, and nothing
// but the key text follows the tab.
TEST(MenuBar, MnemonicsAndKeyTextsAreWellFormed) {
    std::vector<const char*> texts;
    for (const MenuPulldown& p : MenuBarTable())
        texts.push_back(p.Text);
    for (const MenuEntry* e : AllItems())
        texts.push_back(e->Text);
    for (const char* t : texts) {
        std::string text = t;
        auto tilde = text.find('~');
        if (tilde != std::string::npos) {
            EXPECT_EQ(text.find('~', tilde + 1), std::string::npos) << text;
            ASSERT_LT(tilde + 1, text.size()) << text;
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(text[tilde + 1]))) << text;
        }
        auto tab = text.find('\t');
        if (tab != std::string::npos) {
            EXPECT_EQ(text.find('\t', tab + 1), std::string::npos) << text;
            EXPECT_LT(tilde == std::string::npos ? 0 : tilde, tab) << text;
            EXPECT_GT(text.size(), tab + 1) << text;
        }
    }
}

TEST(MenuBar, SeparatorsStandBetweenItems) {
    auto check = [](std::span<const MenuEntry> items, int menu) {
        ASSERT_FALSE(items.empty()) << menu;
        EXPECT_NE(items.front().Kind, MenuEntryKind::Separator) << menu;
        EXPECT_NE(items.back().Kind, MenuEntryKind::Separator) << menu;
        for (std::size_t i = 1; i < items.size(); ++i)
            EXPECT_FALSE(items[i].Kind == MenuEntryKind::Separator &&
                         items[i - 1].Kind == MenuEntryKind::Separator) << menu << " at " << i;
    };
    for (const MenuPulldown& p : MenuBarTable()) {
        check(p.Items, p.Id);
        for (const MenuEntry& e : p.Items)
            if (e.Kind == MenuEntryKind::Cascade)
                check(e.Items, e.Id);
    }
}

// The help panel of an item is its pull-down's, also inside the Jump to cascade.
TEST(MenuBar, MenuOfAnItem) {
    struct Case { int Id; int Menu; };
    const Case cases[] = {
        {8152, 7060}, {8089, 7060}, {8017, 7020}, {8022, 7010}, {8130, 7030}, {8095, 7040},
        {8093, 7070}, {8100, 7050}, {8101, 7050}, {8109, 7050}, {8028, 7050}, {8124, 7080},
        {8016, 0},    {8198, 0},    {7055, 0},    {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuOf(c.Id), c.Menu) << c.Id;
}

std::string KeyName(const Accelerator& a)
{
    std::string name;
    if (a.Modifiers & kAccelCtrl) name += "Ctrl+";
    if (a.Modifiers & kAccelShift) name += "Shift+";
    if (a.Modifiers & kAccelAlt) name += "Alt+";
    switch (a.Key) {
    case kAccelKeyInsert: return name + "Ins";
    case kAccelKeyEnd: return name + "End";
    case kAccelKeyF10: return name + "F10";
    default: return name + static_cast<char>(a.Key);
    }
}

TEST(Accelerators, KeysAndCommands) {
    std::map<std::string, int> got;
    for (const Accelerator& a : AcceleratorTable())
        EXPECT_TRUE(got.emplace(KeyName(a), a.Cmd).second) << "twice: " << KeyName(a);
    const std::map<std::string, int> want = {
        {"Alt+b", 8092}, {"Alt+B", 8092}, {"Alt+d", 8140}, {"Alt+D", 8140}, {"Alt+e", 8050},
        {"Alt+E", 8050}, {"Alt+h", 8149}, {"Alt+H", 8149}, {"Alt+j", 8095}, {"Alt+J", 8095},
        {"Alt+l", 8016}, {"Alt+L", 8016}, {"Alt+n", 8089}, {"Alt+N", 8089}, {"Alt+p", 8101},
        {"Alt+P", 8101}, {"Alt+q", 8133}, {"Alt+Q", 8133}, {"Alt+r", 8148}, {"Alt+R", 8148},
        {"Alt+s", 8100}, {"Alt+S", 8100}, {"Alt+u", 8094}, {"Alt+U", 8094}, {"Alt+x", 8198},
        {"Alt+X", 8198}, {"Alt+/", 8093}, {"Alt+#", 8151}, {"Alt+-", 8047}, {"Alt++", 8044},
        {"Alt+*", 8135}, {"Shift+Ins", 8131}, {"Alt+Ins", 8132}, {"Ctrl+End", 8049},
        {"Ctrl+Shift+F10", 8031},
    };
    EXPECT_EQ(got, want);
}

TEST(Accelerators, EveryAltLetterInBothCases) {
    std::map<int, int> byKey;
    for (const Accelerator& a : AcceleratorTable())
        if (a.Modifiers == kAccelAlt)
            byKey[a.Key] = a.Cmd;
    for (const auto& [key, cmd] : byKey) {
        if (!std::isalpha(key))
            continue;
        int other = std::islower(key) ? std::toupper(key) : std::tolower(key);
        ASSERT_TRUE(byKey.count(other)) << static_cast<char>(key);
        EXPECT_EQ(byKey[other], cmd) << static_cast<char>(key);
    }
}

// The "Alt+letter" key texts of the menu name keys that the table really has.
TEST(Accelerators, AltLetterKeyTextsExist) {
    std::set<int> altKeys;
    for (const Accelerator& a : AcceleratorTable())
        if (a.Modifiers == kAccelAlt)
            altKeys.insert(a.Key);
    for (const MenuEntry* e : AllItems()) {
        std::string text = e->Text;
        auto at = text.find("\tAlt+");
        if (at == std::string::npos || text.size() != at + 6 || !std::isalpha(text[at + 5]))
            continue;
        char letter = text[at + 5];
        EXPECT_TRUE(altKeys.count(std::tolower(letter)) && altKeys.count(std::toupper(letter))) << text;
    }
}

} // namespace
} // namespace yax
