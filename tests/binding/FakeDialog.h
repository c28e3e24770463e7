// A dialog made of plain data for the binding tests: controls declared by id and kind,
// radio buttons exclusive within their group of ten, check boxes two- or three-state,
// entry fields that keep their text limit, lists with items and a selection.
#pragma once

#include "options/binding/DialogControls.h"

#include <map>
#include <string>
#include <vector>

namespace yax::test {

struct FakeControl {
    ControlKind Kind = ControlKind::Check;
    bool ThreeState = false;
    int State = 0;            // check box state; radio: 1 selected
    std::string Text;         // entry text
    int Limit = -1;           // entry limit, -1 never set
    std::vector<std::string> Items;
    int Selection = -1;
};

class FakeDialog : public DialogControls {
public:
    explicit FakeDialog(bool notebookPage = false) : m_page(notebookPage) {}

    // Every control number of the four tables, as the notebook's pages have them
    // together; check boxes listed in threeState are three-state.
    static FakeDialog Everything(const std::vector<int>& threeState = {});

    FakeDialog& Add(int id, ControlKind kind, bool threeState = false);
    FakeDialog& AddList(int id, std::vector<std::string> items);
    FakeControl& At(int id) { return m_controls.at(id); }

    // The user's actions.
    void Tick(int id, int state) { At(id).State = state; }
    void Click(int radioId);
    void Type(int id, const std::string& text);
    void Choose(int listId, int index) { At(listId).Selection = index; }

    bool HasControl(int id, ControlKind kind) const override;
    int CheckState(int id) const override { return m_controls.at(id).State; }
    void SetCheckState(int id, int state) override;
    bool RadioSelected(int id) const override { return m_controls.at(id).State != 0; }
    void SelectRadio(int id) override { Click(id); }
    std::string EntryText(int id) const override { return m_controls.at(id).Text; }
    void SetEntryText(int id, const std::string& text, int limit) override;
    int ListSelection(int id) const override { return m_controls.at(id).Selection; }
    std::string ListItemText(int id, int index) const override;
    bool IsNotebookPage() const override { return m_page; }
    void CenterOverOwner() override { ++Centred; }
    void EndDialog(int result) override { Ended.push_back(result); }

    int Centred = 0;
    std::vector<int> Ended;

private:
    bool m_page;
    std::map<int, FakeControl> m_controls;
};

} // namespace yax::test
