// Control states of Qt widgets by control number.
#include "gui/notebook/QtDialogControls.h"

#include "capture/clipboard/CodePageMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace yax::gui {

namespace {
constexpr const char* kBoundRootProperty = "yaxBoundRoot";
constexpr const char* kByteLimitProperty = "yaxByteLimit";
constexpr const char* kBytesProperty = "yaxBytes";

bool IsBoundRoot(const QWidget* w) { return w->property(kBoundRootProperty).toBool(); }
} // namespace

void MarkBoundRoot(QWidget* w) { w->setProperty(kBoundRootProperty, true); }

QWidget* FindControl(const QWidget* root, int id)
{
    const auto found = root->findChildren<QWidget*>(QString::number(id));
    for (QWidget* w : found) {
        bool own = true;
        for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (IsBoundRoot(p)) {
                own = false;
                break;
            }
        if (own)
            return w;
    }
    return nullptr;
}

QString FieldToQt(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FieldFromQt(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// The entries whose text goes to the line: the modem strings (entries 3 to 7) and the
// function-key macros (44 to 63).
bool SentToTheLine(int id)
{
    const int m = id - 20900;
    return (m >= 3 && m <= 7) || (m >= 44 && m <= 63);
}

bool ValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int tail = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (tail < 0 || i + static_cast<std::size_t>(tail) >= text.size() + (tail == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= tail; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(tail) + 1;
    }
    return true;
}

} // namespace

QString EntryToQt(int id, const std::string& text)
{
    if (SentToTheLine(id))
        return QString::fromStdString(ScreenCodePage().ToUtf8(text));
    return ValidUtf8(text) ? QString::fromStdString(text) : FieldToQt(text);
}

std::string EntryFromQt(int id, const QString& text, int limit)
{
    std::string bytes = SentToTheLine(id) ? ScreenCodePage().FromUtf8(text.toStdString()) : text.toStdString();
    if (limit >= 0 && bytes.size() > static_cast<std::size_t>(limit)) {
        bytes.resize(static_cast<std::size_t>(limit));
        // A character cut in two goes as a whole (at most three bytes of it remain).
        while (!SentToTheLine(id) && !bytes.empty() && !ValidUtf8(bytes))
            bytes.pop_back();
    }
    return bytes;
}

QtDialogControls::QtDialogControls(QWidget* root, bool notebookPage, std::function<void(int)> end)
    : m_root(root), m_page(notebookPage), m_end(std::move(end))
{
    MarkBoundRoot(root);
}

template <class T>
T* QtDialogControls::Control(int id) const
{
    return qobject_cast<T*>(FindControl(m_root, id));
}

bool QtDialogControls::HasControl(int id, ControlKind kind) const
{
    switch (kind) {
    case ControlKind::Check: return Control<QCheckBox>(id) != nullptr;
    case ControlKind::Radio: return Control<QRadioButton>(id) != nullptr;
    case ControlKind::Entry: return Control<QLineEdit>(id) != nullptr;
    case ControlKind::List: return Control<QComboBox>(id) || Control<QListWidget>(id);
    }
    return false;
}

int QtDialogControls::CheckState(int id) const
{
    QCheckBox* box = Control<QCheckBox>(id);
    if (!box)
        return 0;
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void QtDialogControls::SetCheckState(int id, int state)
{
    QCheckBox* box = Control<QCheckBox>(id);
    if (!box)
        return;
    // A two-state box shown as partly checked would turn into a three-state one.
    if (state == 2 && box->isTristate())
        box->setCheckState(Qt::PartiallyChecked);
    else
        box->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

bool QtDialogControls::RadioSelected(int id) const
{
    QRadioButton* b = Control<QRadioButton>(id);
    return b && b->isChecked();
}

void QtDialogControls::SelectRadio(int id)
{
    if (QRadioButton* b = Control<QRadioButton>(id))
        b->setChecked(true);
}

std::string QtDialogControls::EntryText(int id) const
{
    QLineEdit* e = Control<QLineEdit>(id);
    if (!e)
        return {};
    // An entry left as it was shown gives back the very bytes it was filled from.
    const QByteArray original = e->property(kBytesProperty).toByteArray();
    if (e->property(kBytesProperty).isValid() && e->text() == EntryToQt(id, original.toStdString()))
        return original.toStdString();
    const QVariant limit = e->property(kByteLimitProperty);
    return EntryFromQt(id, e->text(), limit.isValid() ? limit.toInt() : -1);
}

void QtDialogControls::SetEntryText(int id, const std::string& text, int limit)
{
    if (QLineEdit* e = Control<QLineEdit>(id)) {
        e->setMaxLength(limit);
        e->setProperty(kByteLimitProperty, limit);
        e->setProperty(kBytesProperty, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        e->setText(EntryToQt(id, text));
        e->setCursorPosition(0);
    }
}

int QtDialogControls::ListSelection(int id) const
{
    if (QComboBox* c = Control<QComboBox>(id))
        return c->currentIndex();
    if (QListWidget* l = Control<QListWidget>(id))
        return l->currentRow();
    return -1;
}

std::string QtDialogControls::ListItemText(int id, int index) const
{
    if (QComboBox* c = Control<QComboBox>(id))
        return FieldFromQt(c->itemText(index));
    if (QListWidget* l = Control<QListWidget>(id))
        if (QListWidgetItem* item = l->item(index))
            return FieldFromQt(item->text());
    return {};
}

void QtDialogControls::CenterOverOwner()
{
    QWidget* w = m_root->window();
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // The full size the layout asks for: adjustSize alone keeps a window within two
    // thirds of a small screen and would squeeze the controls.
    w->adjustSize();
    w->resize(w->size().expandedTo(w->sizeHint()));
    if (owner)
        w->move(owner->frameGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

void QtDialogControls::EndDialog(int result)
{
    if (m_end)
        m_end(result);
}

} // namespace yax::gui
