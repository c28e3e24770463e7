// The one-line prompt: dialog 20040 with a plain entry, or 20039 whose entry does not
// show what is typed (passwords). Both have the text 20680, the entry 20941 limited to
// 80 characters, "OK" (1) and "Cancel" (2).
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace yax::gui {

constexpr int kPromptLength = 80;

class PromptDialog : public QDialog {
    Q_OBJECT
public:
    PromptDialog(QWidget* parent, const QString& text, const QString& initial, bool hidden);

    // The entry's text on OK, nothing on Cancel or when closed otherwise.
    std::optional<QString> Run();

private:
    QLineEdit* m_entry;
};

} // namespace yax::gui
