// Small makers for the controls of the notebook pages: each control carries its control
// number as objectName, and texts mark their mnemonic with "~" as the menus do.
#pragma once

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QHBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace yax::gui {

// "~" marks the mnemonic; a literal "&" stays one.
QString MnemonicText(const char* text);

// A frameless page of 280 x 140 dialog units (a quarter of the average character width
// by an eighth of the character height), named after its dialog id.
QWidget* MakePage(int dialogId, QWidget* parent);

QGroupBox* MakeGroup(const char* title);
QCheckBox* MakeCheck(int id, const char* text, bool threeState = false);
// A radio button of an exclusive group; groups start with no button selected.
QButtonGroup* MakeRadioGroup(QWidget* page);
QRadioButton* MakeRadio(QButtonGroup* group, int id, const char* text);
// An entry field wide enough for about `chars` characters (0: stretches).
QLineEdit* MakeEntry(int id, int chars = 0);
QLabel* MakeLabel(const char* text, QWidget* buddy = nullptr);

struct Labelled {
    int Id;
    const char* Text;
};
// Check boxes, one below the other.
void AddChecks(QBoxLayout* layout, std::initializer_list<Labelled> boxes);
// The buttons of one exclusive radio group, one below the other.
void AddRadios(QBoxLayout* layout, QButtonGroup* group, std::initializer_list<Labelled> buttons);
// A row of an entry with its label before it and a text after it (either may be null).
QHBoxLayout* MakeEntryRow(const char* label, int id, int chars, const char* after = nullptr);

} // namespace yax::gui
