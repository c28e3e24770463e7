// The data dialog of the binding tests.
#include "tests/binding/FakeDialog.h"

#include "options/binding/Bindings.h"

#include <algorithm>

namespace yax::test {

FakeDialog FakeDialog::Everything(const std::vector<int>& threeState)
{
    FakeDialog d;
    for (int n = 0; n < kRadioGroups; ++n)
        for (int j = 0; j < kRadioButtonsPerGroup; ++j)
            d.Add(RadioControl(n, j), ControlKind::Radio);
    for (int k = 0; k < kCheckBoxes; ++k) {
        int id = CheckControl(k);
        d.Add(id, ControlKind::Check, std::find(threeState.begin(), threeState.end(), id) != threeState.end());
    }
    for (int m = 0; m < kEntryFields; ++m)
        d.Add(EntryControl(m), ControlKind::Entry);
    for (int j = 0; j < kLists; ++j)
        d.Add(ListControl(j), ControlKind::List);
    return d;
}

FakeDialog& FakeDialog::Add(int id, ControlKind kind, bool threeState)
{
    FakeControl c;
    c.Kind = kind;
    c.ThreeState = threeState;
    m_controls[id] = c;
    return *this;
}

FakeDialog& FakeDialog::AddList(int id, std::vector<std::string> items)
{
    Add(id, ControlKind::List);
    m_controls[id].Items = std::move(items);
    return *this;
}

void FakeDialog::Click(int radioId)
{
    int group = (radioId - 20200) / 10;
    for (auto& [id, c] : m_controls)
        if (c.Kind == ControlKind::Radio && (id - 20200) / 10 == group)
            c.State = 0;
    At(radioId).State = 1;
}

void FakeDialog::Type(int id, const std::string& text)
{
    FakeControl& c = At(id);
    c.Text = c.Limit >= 0 ? text.substr(0, static_cast<std::size_t>(c.Limit)) : text;
}

bool FakeDialog::HasControl(int id, ControlKind kind) const
{
    auto it = m_controls.find(id);
    return it != m_controls.end() && it->second.Kind == kind;
}

void FakeDialog::SetCheckState(int id, int state)
{
    FakeControl& c = At(id);
    c.State = state == 2 && !c.ThreeState ? 1 : state;
}

void FakeDialog::SetEntryText(int id, const std::string& text, int limit)
{
    FakeControl& c = At(id);
    c.Limit = limit;
    Type(id, text);
}

std::string FakeDialog::ListItemText(int id, int index) const
{
    const FakeControl& c = m_controls.at(id);
    return index >= 0 && index < static_cast<int>(c.Items.size()) ? c.Items[static_cast<std::size_t>(index)] : "";
}

} // namespace yax::test
