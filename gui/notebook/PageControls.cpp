// The control makers of the notebook pages.
#include "gui/notebook/PageControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace yax::gui {

namespace {
constexpr int kPageWidthUnits = 280;
constexpr int kPageHeightUnits = 140;
} // namespace

QString MnemonicText(const char* text)
{
    QString out;
    for (const char* p = text; *p; ++p) {
        if (*p == '~')
            out += '&';
        else if (*p == '&')
            out += "&&";
        else
            out += QChar::fromLatin1(*p);
    }
    return out;
}

QWidget* MakePage(int dialogId, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QString::number(dialogId));
    QFontMetrics fm(page->font());
    page->setMinimumSize(kPageWidthUnits * fm.averageCharWidth() / 4, kPageHeightUnits * fm.height() / 8);
    return page;
}

QGroupBox* MakeGroup(const char* title) { return new QGroupBox(MnemonicText(title)); }

QCheckBox* MakeCheck(int id, const char* text, bool threeState)
{
    auto* box = new QCheckBox(MnemonicText(text));
    box->setObjectName(QString::number(id));
    box->setTristate(threeState);
    return box;
}

QButtonGroup* MakeRadioGroup(QWidget* page)
{
    auto* group = new QButtonGroup(page);
    group->setExclusive(true);
    return group;
}

QRadioButton* MakeRadio(QButtonGroup* group, int id, const char* text)
{
    auto* button = new QRadioButton(MnemonicText(text));
    button->setObjectName(QString::number(id));
    group->addButton(button, id);
    return button;
}

QLineEdit* MakeEntry(int id, int chars)
{
    auto* entry = new QLineEdit;
    entry->setObjectName(QString::number(id));
    if (chars > 0) {
        QFontMetrics fm(entry->font());
        entry->setFixedWidth(fm.horizontalAdvance(QString(chars + 1, QChar('0'))) + 12);
    }
    return entry;
}

QLabel* MakeLabel(const char* text, QWidget* buddy)
{
    // Only a label with a buddy has a mnemonic; the others show their text as it is.
    auto* label = new QLabel(buddy ? MnemonicText(text) : QString::fromLatin1(text));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

void AddChecks(QBoxLayout* layout, std::initializer_list<Labelled> boxes)
{
    for (const Labelled& b : boxes)
        layout->addWidget(MakeCheck(b.Id, b.Text));
}

void AddRadios(QBoxLayout* layout, QButtonGroup* group, std::initializer_list<Labelled> buttons)
{
    for (const Labelled& b : buttons)
        layout->addWidget(MakeRadio(group, b.Id, b.Text));
}

QHBoxLayout* MakeEntryRow(const char* label, int id, int chars, const char* after)
{
    auto* row = new QHBoxLayout;
    QLineEdit* entry = MakeEntry(id, chars);
    if (label)
        row->addWidget(MakeLabel(label, entry));
    row->addWidget(entry);
    if (after)
        row->addWidget(MakeLabel(after));
    row->addStretch();
    return row;
}

} // namespace yax::gui
