// PIPWREN: the Kermit plug-in's exports. The protocol runs in the core library; here
// it gets its windows, which exist only when the host has a display (a non-null
// anchor): without one, transfers run without a progress window and the dialogs are
// refused.
#include "gui/FileDialogs.h"
#include "plugins/PipAbi.h"
#include "plugins/kermit/KermitPlugin.h"
#include "plugins/kermit/gui/KermitDialogs.h"
#include "plugins/kermit/gui/KermitProgressWindow.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace yax::kermit;

namespace {

QWidget* Owner(PipHost* host)
{
    return static_cast<QWidget*>(host->frameWindow);
}

std::unique_ptr<KermitProgressWindow> OpenProgress(PipHost* host)
{
    if (!host->anchor)
        return nullptr;
    return std::make_unique<KermitProgressWindow>(*host, Owner(host));
}

int SendWithWindow(PipHost* host, PipDescriptor* self, PipFileList list)
{
    auto window = OpenProgress(host);
    KermitSendFiles(host, self, list, window.get());
    if (window)
        window->Linger();
    return 0;
}

int ReceiveWithWindow(PipHost* host, PipDescriptor* self, const char* name)
{
    auto window = OpenProgress(host);
    KermitReceiveFiles(host, self, name, window.get());
    if (window)
        window->Linger();
    return 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int pipIntro(PipHost* host, PipDescriptor* self)
{
    return KermitIntro(host, self);
}

__attribute__((visibility("default"))) int pipInit(PipHost* host, PipDescriptor* self)
{
    return KermitInit(host, self);
}

__attribute__((visibility("default"))) int pipSetup(PipHost* host, PipDescriptor* self)
{
    KermitSettings* settings = SettingsOf(self);
    if (!HostVersionOk(host) || !settings || !host->anchor)
        return 1;
    KermitOptionsDialog dialog(*settings, Owner(host));
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    return KermitStoreSettings(host, self, dialog.Entered());
}

__attribute__((visibility("default"))) int pipSend(PipHost* host, PipDescriptor* self, char*, PipFileList list)
{
    if (!HostVersionOk(host) || !SettingsOf(self))
        return 0;
    return SendWithWindow(host, self, list);
}

__attribute__((visibility("default"))) int pipReceive(PipHost* host, PipDescriptor* self, char* name, PipFileList)
{
    if (!HostVersionOk(host) || !SettingsOf(self))
        return 0;
    return ReceiveWithWindow(host, self, name);
}

__attribute__((visibility("default"))) int pipCleanup(PipHost* host, PipDescriptor* self)
{
    return KermitCleanup(host, self);
}

__attribute__((visibility("default"))) int pipCustom(PipHost* host, PipDescriptor* self)
{
    if (!HostVersionOk(host) || !SettingsOf(self) || !host->anchor)
        return 1;
    KermitServerDialog::Actions actions;
    actions.Get = [host, self](QWidget* dialog) {
        const QByteArray name = AskDownloadName(dialog).toLocal8Bit();
        if (!name.isEmpty())
            ReceiveWithWindow(host, self, name.constData());
    };
    actions.Send = [host, self](QWidget* dialog) {
        // The program's own many-files dialog: OK with a typed pattern ("*.zip")
        // chooses every matching file of the folder.
        const std::optional<QStringList> files = yax::gui::RunMultiFileDialog(
            dialog, QStringLiteral("Select Upload File(s)"), QString::fromLocal8Bit(host->uploadPath));
        if (!files)
            return;
        std::vector<QByteArray> names;
        for (const QString& f : *files)
            names.push_back(f.toLocal8Bit());
        std::vector<char*> list;
        for (QByteArray& n : names)
            list.push_back(n.data());
        list.push_back(nullptr);
        SendWithWindow(host, self, list.data());
    };
    actions.Finish = [host, self] { return KermitServerCommand(host, self, 'F') == 0; };
    actions.Disconnect = [host, self] { return KermitServerCommand(host, self, 'L') == 0; };
    KermitServerDialog dialog(std::move(actions), Owner(host));
    dialog.exec();
    return 0;
}

} // extern "C"
