// The X selection.
#include "gui/terminal/SelectionText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace yax::gui {

namespace {
std::string ownSelection;
}

void SetSelectionText(const std::string& text)
{
    QClipboard* clip = QGuiApplication::clipboard();
    if (clip && clip->supportsSelection())
        clip->setText(QString::fromStdString(text), QClipboard::Selection);
    else
        ownSelection = text;
}

std::string SelectionText()
{
    QClipboard* clip = QGuiApplication::clipboard();
    if (clip && clip->supportsSelection())
        return clip->text(QClipboard::Selection).toStdString();
    return ownSelection;
}

} // namespace yax::gui
