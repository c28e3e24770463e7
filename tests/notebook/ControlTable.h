// Every bound control of the notebook's pages with the option field it edits: the check
// boxes with the values they store, the radio groups with the value of each button, and
// the entry fields and lists with a value to show and one to type or choose.
#pragma once

#include <vector>

namespace yax::test {

struct CheckRow {
    int Page;
    int Id;
    const char* Field;
    const char* Off;   // stored when unticked
    const char* On;    // stored when ticked
    bool ThreeState;
};

struct RadioGroupRow {
    int Page;
    const char* Field;
    std::vector<int> Buttons;
    std::vector<const char*> Values;
};

struct EntryRow {
    int Page;
    int Id;
    const char* Field;
    const char* Before;  // field value before
    const char* Shown;   // entry text for it
    const char* Typed;
    const char* After;   // field value after OK
};

struct ListRow {
    int Page;
    int Id;
    const char* Field;
    int Items;
};

const std::vector<CheckRow>& CheckRows();
const std::vector<RadioGroupRow>& RadioGroupRows();
const std::vector<EntryRow>& EntryRows();
const std::vector<ListRow>& ListRows();

constexpr int kFontList = 20701;

} // namespace yax::test
