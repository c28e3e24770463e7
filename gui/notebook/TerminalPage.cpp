// The Terminal page: receive and echo switches, clipboard sending and ScrollLock.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildTerminalPage(QWidget* parent)
{
    QWidget* page = MakePage(20002, parent);

    QGroupBox* terminal = MakeGroup("Terminal");
    auto* checks = new QVBoxLayout(terminal);
    AddChecks(checks, {{20410, "Incoming CR to CR/LF"}, {20414, "Strip high bit"}, {20407, "Show ctrl chars"},
                       {20408, "Show hex dump"}, {20401, "Destructive backspace"},
                       {20411, "Local echo (half duplex)"}, {20409, "Send echo (host mode)"}});
    checks->addWidget(MakeCheck(20445, "Beep", true));
    checks->addStretch();

    QGroupBox* clipboard = MakeGroup("Clipboard Sending");
    auto* clip = new QVBoxLayout(clipboard);
    clip->addWidget(MakeCheck(20425, "Quote always smart"));
    clip->addLayout(MakeEntryRow(nullptr, 20914, 4, "chars"));
    clip->addWidget(MakeCheck(20436, "Always send quick"));

    QGroupBox* scrollLock = MakeGroup("Scroll Lock");
    auto* modes = new QVBoxLayout(scrollLock);
    AddRadios(modes, MakeRadioGroup(page), {{20300, "Ignore"}, {20301, "Chat field"}, {20302, "Doorway mode"}});

    auto* right = new QVBoxLayout;
    right->addWidget(clipboard);
    right->addWidget(scrollLock);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(terminal);
    layout->addLayout(right);
    return page;
}

} // namespace yax::gui
