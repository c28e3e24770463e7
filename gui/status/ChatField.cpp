// The chat field.
#include "gui/status/ChatField.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "terminal/CodePage.h"
#include "transfer/paced/SendPaced.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <map>

namespace yax::gui {

namespace {

constexpr int kMaxChat = 255;
constexpr int kSideMargin = 15;

bool IsAltC(const QKeyEvent* key)
{
    return key->key() == Qt::Key_C && (key->modifiers() & Qt::AltModifier);
}

bool IsChatKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_ScrollLock: return true;
    default: return IsAltC(key);
    }
}

} // namespace

std::string ChatBytes(const QString& text, int codePage)
{
    std::map<char32_t, char> page;
    for (int b = 255; b >= 1; --b)
        page[CodePageToUnicode(codePage, static_cast<uint8_t>(b))] = static_cast<char>(b);
    // Printable ASCII is itself in every page.
    for (int b = 32; b < 127; ++b)
        page[static_cast<char32_t>(b)] = static_cast<char>(b);
    std::string bytes;
    for (char32_t c : text.toUcs4()) {
        auto it = page.find(c);
        bytes.push_back(it != page.end() ? it->second : '?');
    }
    return bytes;
}

QString ChatText(const std::string& bytes, int codePage)
{
    std::string utf8;
    for (char b : bytes)
        AppendUtf8(utf8, CodePageToUnicode(codePage, static_cast<uint8_t>(b)));
    return QString::fromStdString(utf8);
}

ChatField::ChatField(QWidget* parent)
    : StripWidget(parent)
    , m_entry(new QLineEdit(this))
{
    setObjectName(QStringLiteral("20044"));
    m_entry->setObjectName(QStringLiteral("20942"));
    m_entry->setMaxLength(kMaxChat);
    m_entry->setEnabled(false);
    m_entry->installEventFilter(this);
    setFixedHeight(StripHeight());
}

int ChatField::EntryHeight() const
{
    // Sixteen pixels, or what the font needs to be readable.
    return std::max(16, m_entry->fontMetrics().height() + 4);
}

int ChatField::StripHeight() const { return EntryHeight() + 12; }

void ChatField::resizeEvent(QResizeEvent* event)
{
    StripWidget::resizeEvent(event);
    const int h = EntryHeight();
    if (height() < h)
        return;
    m_entry->setGeometry(kSideMargin, (height() - h) / 2, std::max(width() - 2 * kSideMargin, 1), h);
}

int ChatField::ShowChat(bool visible)
{
    const int change = ShowStrip(visible);
    m_entry->setEnabled(visible);
    if (visible)
        m_entry->setFocus();
    else if (m_focusReturn)
        m_focusReturn->setFocus();
    return change;
}

void ChatField::SendEntry()
{
    // A paced send still running (this one's or the clipboard's) keeps the text.
    if (PacedSending()) {
        QApplication::beep();
        return;
    }
    std::string bytes = ChatBytes(m_entry->text(), Startup.CodePage);
    m_history.Add(bytes);
    m_entry->clear();
    bytes.push_back('\r');
    SendPaced(bytes.data(), static_cast<int>(bytes.size()), false);
}

bool ChatField::HandleKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SendEntry(); return true;
    case Qt::Key_Escape: PostCommand(CmdChatField, 0); return true;
    case Qt::Key_Up:
        if (auto line = m_history.Previous())
            m_entry->setText(ChatText(*line, Startup.CodePage));
        return true;
    case Qt::Key_Down: m_entry->setText(ChatText(m_history.Next(), Startup.CodePage)); return true;
    case Qt::Key_ScrollLock:
        SetScrollLock(!ScrollLockOn());
        if (!ScrollLockOn())
            PostCommand(CmdChatField, 0);
        return true;
    default:
        if (IsAltC(key)) {
            PostCommand(CmdChatField, 0);
            return true;
        }
        return false;
    }
}

bool ChatField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_entry) {
        // The chat keys are the field's own, before any accelerator of the window.
        if (event->type() == QEvent::ShortcutOverride && IsChatKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return StripWidget::eventFilter(watched, event);
}

} // namespace yax::gui
