// The phone book dialog 20030: the list of the current book with several lines
// selectable, and the buttons that act on the selection through the core's logic.
#include "gui/phone/PhoneDialogs.h"

#include "phone/book/PhoneBookDialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

class PhoneBookWindow : public QDialog {
public:
    PhoneBookWindow(QWidget* owner, PhoneBookDialog& dialog) : QDialog(owner), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("20030"));
        auto* top = new QHBoxLayout(this);
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("20701"));
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->setMinimumSize(260, 240);
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Button(kPhoneDial); });
        top->addWidget(m_list, 1);

        auto* buttons = new QVBoxLayout;
        const struct {
            int Id;
            const char* Text;
        } kButtons[] = {
            {kPhoneDial, "&Dial"},        {kPhoneEdit, "&Edit..."},   {kPhoneNew, "&New..."},
            {kPhoneClone, "&Clone..."},   {kPhoneDelete, "De&lete"},  {kPhoneBookDefault, "Default"},
            {kPhoneBookDefault + 1, "Book#&1"}, {kPhoneBookDefault + 2, "Book#&2"},
            {kPhoneBookDefault + 3, "Book#&3"}, {kOk, "OK"},         {kCancel, "Cancel"},
        };
        for (const auto& b : kButtons) {
            auto* button = new QPushButton(QString::fromUtf8(b.Text));
            button->setObjectName(QString::number(b.Id));
            button->setAutoDefault(false);
            const int id = b.Id;
            connect(button, &QPushButton::clicked, this, [this, id] { Button(id); });
            buttons->addWidget(button);
        }
        buttons->addStretch();
        top->addLayout(buttons);

        if (owner)
            move(owner->geometry().center() - rect().center());
        Refill(-1);
    }

    std::vector<int> DialSlots;

protected:
    // Enter dials the selection, as the default button would.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Button(kPhoneDial);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // The close box acts as OK.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        done(kOk);
    }
    void reject() override { done(kCancel); }

private:
    std::vector<int> Selected() const
    {
        std::vector<int> chosen;
        for (int i = 0; i < m_list->count() && chosen.size() < 256; ++i)
            if (m_list->item(i)->isSelected())
                chosen.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
        return chosen;
    }

    // Fills the list; selects the line of slot, or the first line for -1.
    void Refill(int slot)
    {
        setWindowTitle(QString::fromStdString(m_dialog.Title()));
        m_list->clear();
        for (const PhoneBookDialog::Line& line : m_dialog.Lines()) {
            auto* item = new QListWidgetItem(QString::fromStdString(line.Text), m_list);
            item->setData(Qt::UserRole, line.Slot);
        }
        const int row = slot < 0 ? 0 : m_dialog.LineOf(slot);
        if (row >= 0 && row < m_list->count()) {
            m_list->setCurrentRow(row);
            m_list->item(row)->setSelected(true);
        }
    }

    void Button(int id)
    {
        const std::vector<int> selected = Selected();
        switch (id) {
        case kOk:
        case kCancel: done(id); return;
        case kPhoneDial:
            DialSlots = selected;
            done(kPhoneDial);
            return;
        case kPhoneDelete:
            m_dialog.Delete(selected);
            Refill(-1);
            break;
        case kPhoneEdit:
            if (auto slot = m_dialog.Edit(selected))
                Refill(*slot);
            break;
        case kPhoneClone:
            if (auto slot = m_dialog.Clone(selected))
                Refill(*slot);
            break;
        case kPhoneNew:
            if (auto slot = m_dialog.New())
                Refill(*slot);
            break;
        default:
            if (id >= kPhoneBookDefault && id < kPhoneBookDefault + 4) {
                m_dialog.ShowBook(id - kPhoneBookDefault);
                Refill(-1);
            }
            break;
        }
        m_list->setFocus();
    }

    PhoneBookDialog& m_dialog;
    QListWidget* m_list;
};

} // namespace

int RunPhoneBookWindow(QWidget* owner, PhoneBookDialog& dialog, std::vector<int>& dialSlots)
{
    PhoneBookWindow window(owner, dialog);
    const int result = window.exec();
    dialSlots = window.DialSlots;
    return result;
}

} // namespace yax::gui
