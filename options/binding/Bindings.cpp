// The binding tables and the two directions of a bound dialog: variables into controls
// when it starts, controls into variables when a confirmed dialog goes away.
#include "options/binding/Bindings.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace yax {

bool Confirmed = false;

namespace {

struct CheckSlot {
    int32_t* Value = nullptr;
    bool Mapped = false;   // stores Unticked / Ticked instead of the box state
    int32_t Unticked = 0;
    int32_t Ticked = 1;
};

struct EntrySlot {
    char* Buffer = nullptr;
    int MaxLength = 0;
};

struct ListSlot {
    int16_t* Index = nullptr; // index mode
    char* Text = nullptr;     // text mode
    int Size = 0;
};

struct Tables {
    std::array<int32_t*, kRadioGroups> Radio{};
    std::array<CheckSlot, kCheckBoxes> Check{};
    std::array<EntrySlot, kEntryFields> Entry{};
    std::array<ListSlot, kLists> List{};
};

Tables tables;

std::function<void(const char*)> errorOutput;

bool Refuse(const char* text)
{
    if (errorOutput)
        errorOutput(text);
    else
        std::fputs(text, stderr);
    return false;
}

bool InTable(int slot, int slots) { return slot >= 0 && slot < slots; }

// The field's text as it stands: at most max characters, also when its NUL is missing.
std::string FieldText(const char* buffer, int max)
{
    return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(max)));
}

void StoreText(char* buffer, int max, std::string text)
{
    if (text.size() > static_cast<std::size_t>(max))
        text.resize(static_cast<std::size_t>(max));
    // An unchanged text leaves the buffer alone, bytes after its NUL included, so that
    // confirming a dialog without changes keeps the record byte for byte.
    if (strnlen(buffer, static_cast<std::size_t>(max) + 1) == text.size() &&
        std::memcmp(buffer, text.data(), text.size()) == 0)
        return;
    // A changed text clears the rest of its field, so no part of the old text (an old
    // password, say) stays behind in the record.
    std::memcpy(buffer, text.data(), text.size());
    std::memset(buffer + text.size(), 0, static_cast<std::size_t>(max) + 1 - text.size());
}

int ShownCheckState(const CheckSlot& slot)
{
    int32_t v = *slot.Value;
    if (slot.Mapped)
        return v == slot.Ticked ? 1 : 0;
    return v == 0 ? 0 : v == 2 ? 2 : 1;
}

} // namespace

void SetBindErrorOutput(std::function<void(const char*)> writer) { errorOutput = std::move(writer); }

void BindReset() { tables = Tables{}; }

bool BindRadio(int n, int32_t* value)
{
    if (!InTable(n, kRadioGroups) || !value)
        return Refuse("AsocRadioErr\n");
    tables.Radio[n] = value;
    return true;
}

bool BindCheck(int k, int32_t* value)
{
    if (!InTable(k, kCheckBoxes) || !value)
        return Refuse("AsocCheckErr\n");
    tables.Check[k] = CheckSlot{value, false, 0, 1};
    return true;
}

bool BindCheckValues(int k, int32_t* value, int32_t unticked, int32_t ticked)
{
    if (!InTable(k, kCheckBoxes) || !value)
        return Refuse("AsocCheckErr\n");
    tables.Check[k] = CheckSlot{value, true, unticked, ticked};
    return true;
}

bool BindEntry(int m, char* buffer, int size)
{
    if (!InTable(m, kEntryFields) || !buffer || size < 1)
        return Refuse("AsocEntryErr\n");
    tables.Entry[m] = EntrySlot{buffer, size - 1};
    return true;
}

bool BindListIndex(int j, int16_t* value)
{
    if (!InTable(j, kLists) || !value)
        return Refuse("AsocListboxErr\n");
    tables.List[j] = ListSlot{value, nullptr, 0};
    return true;
}

bool BindListText(int j, char* buffer, int size)
{
    if (!InTable(j, kLists) || !buffer || size < 1)
        return Refuse("AsocListboxErr\n");
    tables.List[j] = ListSlot{nullptr, buffer, size};
    return true;
}

void BindToDialog(DialogControls& dialog)
{
    for (int n = 0; n < kRadioGroups; ++n) {
        int32_t* value = tables.Radio[n];
        // A value outside 0..9 would name a button of another group.
        if (!value || *value < 0 || *value >= kRadioButtonsPerGroup)
            continue;
        int id = RadioControl(n, *value);
        if (dialog.HasControl(id, ControlKind::Radio))
            dialog.SelectRadio(id);
    }
    for (int k = 0; k < kCheckBoxes; ++k) {
        const CheckSlot& slot = tables.Check[k];
        if (slot.Value && dialog.HasControl(CheckControl(k), ControlKind::Check))
            dialog.SetCheckState(CheckControl(k), ShownCheckState(slot));
    }
    for (int m = 0; m < kEntryFields; ++m) {
        const EntrySlot& slot = tables.Entry[m];
        if (slot.Buffer && dialog.HasControl(EntryControl(m), ControlKind::Entry))
            dialog.SetEntryText(EntryControl(m), FieldText(slot.Buffer, slot.MaxLength), slot.MaxLength);
    }
}

void BindFromDialog(DialogControls& dialog)
{
    for (int n = 0; n < kRadioGroups; ++n) {
        int32_t* value = tables.Radio[n];
        if (!value)
            continue;
        for (int j = 0; j < kRadioButtonsPerGroup; ++j) {
            int id = RadioControl(n, j);
            if (dialog.HasControl(id, ControlKind::Radio) && dialog.RadioSelected(id))
                *value = j;
        }
    }
    for (int k = 0; k < kCheckBoxes; ++k) {
        const CheckSlot& slot = tables.Check[k];
        if (!slot.Value || !dialog.HasControl(CheckControl(k), ControlKind::Check))
            continue;
        int state = dialog.CheckState(CheckControl(k));
        *slot.Value = slot.Mapped ? (state ? slot.Ticked : slot.Unticked) : state;
    }
    for (int m = 0; m < kEntryFields; ++m) {
        const EntrySlot& slot = tables.Entry[m];
        if (!slot.Buffer || !dialog.HasControl(EntryControl(m), ControlKind::Entry))
            continue;
        std::string text = dialog.EntryText(EntryControl(m));
        if (text.size() > static_cast<std::size_t>(slot.MaxLength))
            text.resize(static_cast<std::size_t>(slot.MaxLength));
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        StoreText(slot.Buffer, slot.MaxLength, text);
    }
    for (int j = 0; j < kLists; ++j) {
        const ListSlot& slot = tables.List[j];
        if ((!slot.Index && !slot.Text) || !dialog.HasControl(ListControl(j), ControlKind::List))
            continue;
        // Nothing selected (a value the list does not offer) keeps the variable.
        int selected = dialog.ListSelection(ListControl(j));
        if (selected < 0)
            continue;
        if (slot.Index)
            *slot.Index = static_cast<int16_t>(selected);
        else
            StoreText(slot.Text, slot.Size - 1, dialog.ListItemText(ListControl(j), selected));
    }
}

} // namespace yax
