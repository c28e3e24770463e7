// The settings notebook frame and its pages' life.
#include "gui/notebook/SettingsNotebook.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PortChoice.h"
#include "gui/notebook/SideTabBar.h"
#include "options/Options.h"
#include "options/binding/Bindings.h"
#include "options/binding/BoundDialogProc.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
constexpr int kWindowPage = 20009;

void FillLists(QWidget* page)
{
    const int colors[4] = {Opt.ColorBackground, Opt.ColorForeground, Opt.ColorItalic, Opt.ColorBlink};
    FillWindowPageLists(page, Opt.FontWidth, Opt.FontHeight, colors);
}

// The room the largest page asks for: every page is built once, unbound, to be measured.
QSize PageRoom()
{
    static QSize room;
    if (room.isValid())
        return room;
    room = QSize(0, 0);
    for (const NotebookPage& page : NotebookPageTable()) {
        std::unique_ptr<QWidget> w(BuildNotebookPage(page.Dialog, nullptr));
        if (!w)
            continue;
        if (page.Dialog == kWindowPage)
            FillLists(w.get());
        w->ensurePolished();
        room = room.expandedTo(w->sizeHint()).expandedTo(w->minimumSizeHint());
    }
    return room;
}

// The tabs stand at the right edge, labels horizontal.
class NotebookTabs : public QTabWidget {
public:
    explicit NotebookTabs(QWidget* parent) : QTabWidget(parent)
    {
        setTabBar(new SideTabBar(this));
        setTabPosition(QTabWidget::East);
        setUsesScrollButtons(false);
    }
};
} // namespace

NotebookDialog::NotebookDialog(QWidget* parent, int startPage)
    : QDialog(parent), m_tabs(new NotebookTabs(this)), m_help(new QPushButton(tr("Help"), this))
{
    setObjectName(QString::number(kNotebookDialog));
    setWindowTitle("Options Setting");
    BindNotebook(Opt, m_temps);
    ForgetPortChoice();

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QString::number(kDidOk));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QString::number(kDidCancel));
    // The desktop's style puts the buttons in the order its users know.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(m_help, QDialogButtonBox::HelpRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    // One size for every page, so the buttons stay put as the tabs are turned.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_frame = std::make_unique<QtDialogControls>(this, false, [this](int result) { QDialog::done(result); });
    connect(ok, &QPushButton::clicked, this, [this] { BoundDialogProc(*m_frame, DialogEvent::Command, kDidOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });

    for (const NotebookPage& page : NotebookPageTable()) {
        PageSlot slot;
        slot.Page = &page;
        slot.Holder = new QWidget;
        slot.Holder->setMinimumSize(PageRoom());
        auto* holderLayout = new QVBoxLayout(slot.Holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        int tab = m_tabs->addTab(slot.Holder, QString::fromStdString(NotebookTabText(page)));
        m_tabs->setTabToolTip(tab, QString::fromLatin1(page.Title));
        m_pages.push_back(std::move(slot));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { LoadPage(index); });

    TurnTo(startPage);
    BoundDialogProc(*m_frame, DialogEvent::Start);
}

NotebookDialog::~NotebookDialog() { Finish(); }

QWidget* NotebookDialog::Page(int dialogId) const
{
    for (const PageSlot& slot : m_pages)
        if (slot.Page->Dialog == dialogId)
            return slot.Widget;
    return nullptr;
}

QtDialogControls* NotebookDialog::PageControls(int dialogId) const
{
    for (const PageSlot& slot : m_pages)
        if (slot.Page->Dialog == dialogId)
            return slot.Controls.get();
    return nullptr;
}

void NotebookDialog::TurnTo(int dialogId)
{
    int index = NotebookPageIndex(dialogId);
    if (m_tabs->currentIndex() == index)
        LoadPage(index);
    else
        m_tabs->setCurrentIndex(index);
}

int NotebookDialog::CurrentPage() const
{
    int index = m_tabs->currentIndex();
    return index >= 0 ? m_pages[static_cast<std::size_t>(index)].Page->Dialog : 0;
}

void NotebookDialog::LoadPage(int index)
{
    if (index < 0 || m_finished)
        return;
    PageSlot& slot = m_pages[static_cast<std::size_t>(index)];
    if (slot.Widget || slot.Refused)
        return;
    // A failed password check keeps the page empty for the rest of this run.
    if (slot.Page->PasswordGuarded && !CheckPassword()) {
        slot.Refused = true;
        return;
    }
    QWidget* page = BuildNotebookPage(slot.Page->Dialog, slot.Holder);
    if (slot.Page->Dialog == kWindowPage)
        FillLists(page);
    slot.Controls = std::make_unique<QtDialogControls>(page, true);
    BoundDialogProc(*slot.Controls, DialogEvent::Start);
    slot.Holder->layout()->addWidget(page);
    slot.Widget = page;
}

void NotebookDialog::ShowHelp() { TheDesktop().ShowHelpPanel(CurrentPage()); }

void NotebookDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 anywhere in the notebook that no control takes for itself.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
        ShowHelp();
    else
        QDialog::keyPressEvent(event);
}

void NotebookDialog::reject() { BoundDialogProc(*m_frame, DialogEvent::Command, kDidCancel); }

int NotebookDialog::Finish()
{
    if (m_finished)
        return m_result;
    m_finished = true;
    for (PageSlot& slot : m_pages)
        if (slot.Controls) {
            BoundDialogProc(*slot.Controls, DialogEvent::Destroy);
            slot.Controls.reset();
            delete slot.Widget;
            slot.Widget = nullptr;
        }
    BoundDialogProc(*m_frame, DialogEvent::Destroy);
    m_result = Confirmed ? result() : 0;
    if (m_result) {
        ConvertNotebook(Opt, m_temps);
        ApplyPortChoice();
        if (HighSpeedWarningDue(Opt))
            MsgWarn(kHighSpeedWarning);
    }
    return m_result;
}

int SettingsNotebook(QWidget* parent, int startPage)
{
    NotebookDialog notebook(parent, startPage);
    notebook.exec();
    return notebook.Finish();
}

bool RunSettingsNotebook(QWidget* parent, int page) { return SettingsNotebook(parent, page) != 0; }

} // namespace yax::gui
