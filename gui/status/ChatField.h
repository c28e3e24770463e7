// The chat field (dialog 20044) between the terminal and the status line: a one-line
// entry (20942, at most 255 characters) whose text goes to the line with Enter through
// the paced sender, followed by a CR. Up and Down bring back the lines sent before; Esc,
// Alt+C and switching Scroll Lock off close the field.
#pragma once

#include "gui/status/ChatHistory.h"
#include "gui/status/StripWidget.h"

#include <string>

class QLineEdit;

namespace yax::gui {

class ChatField : public StripWidget {
    Q_OBJECT
public:
    explicit ChatField(QWidget* parent);

    int StripHeight() const override;
    QLineEdit* Entry() const { return m_entry; }
    ChatHistory& History() { return m_history; }

    // ChatShow: shows or hides the field, enables or disables the entry and gives it
    // the focus, or gives the focus back. Returns the change of the height taken.
    int ShowChat(bool visible);
    // Where the focus goes when the field closes (the terminal).
    void SetFocusReturn(QWidget* widget) { m_focusReturn = widget; }
    QWidget* FocusReturn() const { return m_focusReturn; }

    // Enter: sends the entry's text and a CR.
    void SendEntry();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int EntryHeight() const;
    bool HandleKey(const QKeyEvent* key);

    QLineEdit* m_entry;
    ChatHistory m_history;
    QWidget* m_focusReturn = nullptr;
};

// The entry's text in the screen's code page; characters the page lacks become "?".
std::string ChatBytes(const QString& text, int codePage);
QString ChatText(const std::string& bytes, int codePage);

} // namespace yax::gui
