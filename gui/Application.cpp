// The start-up sequence and the shutdown of the program.
#include "gui/Application.h"

#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/Termination.h"
#include "capture/clipboard/CodePageMap.h"
#include "gui/DialogDecorations.h"
#include "gui/MainWindow.h"
#include "gui/notebook/QtBoundDialogHost.h"
#include "gui/phone/PhoneDialogs.h"
#include "gui/plugins/PipDialogWindow.h"
#include "gui/QtDesktop.h"
#include "gui/TerminationSignals.h"
#include "gui/WindowPos.h"
#include "gui/browse/BrowseHost.h"
#include "gui/status/AsciiUploadDialog.h"
#include "gui/status/StatusLine.h"
#include "gui/status/WindowStrips.h"
#include "gui/transfer/TransferDialog.h"
#include "taps/TapQueue.h"
#include "transfer/TransferProgress.h"
#include "transfer/paced/AsciiUpload.h"
#include "options/Options.h"
#include "plugins/host/PipHostServices.h"
#include "plugins/host/PipTable.h"
#include "resources/StringIds.h"
#include "script/Script.h"
#include "serial/Port.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace yax::gui {

namespace {

// The saved position, or centred on the screen at the first start; then shown, or
// minimised when asked for, with the focus in the terminal area.
void PlaceAndShow(MainWindow& window, QtDesktop& desktop)
{
    if (!RestoreWindowPos(&window, desktop))
        CenterOnScreen(&window);
    if (Startup.StartMinimized)
        window.showMinimized();
    else
        window.show();
    window.Client()->setFocus();
}

} // namespace

int RunApplication(int argc, char** argv)
{
    // The command line is read before a display is needed, so that --help and
    // --version work anywhere; paths on it become absolute before the directory changes.
    ParseCommandLine(std::vector<std::string>(argv, argv + argc), ProgramHome());
    if (Startup.ShowHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (Startup.ShowVersion) {
        std::printf("yax %s\n", kProgramVersion);
        return 0;
    }
    if (Startup.Error.empty() && CodePageMap(Startup.CodePage).CodePage() != Startup.CodePage)
        Startup.Error = "code page " + std::to_string(Startup.CodePage) + " is not known to this system";
    if (!Startup.Error.empty()) {
        std::fprintf(stderr, "yax: %s\n\n%s", Startup.Error.c_str(), UsageText().c_str());
        return 2;
    }
    if (std::string error = PrepareProgramHome(Startup.ProgramDir); !error.empty()) {
        std::fprintf(stderr, "yax: %s\n", error.c_str());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("yax"));
    DialogDecorations decorations;
    app.installEventFilter(&decorations);
    QtDesktop desktop;
    InstallDesktop(&desktop);
    // A termination signal (a desktop logout) ends the program as Exit does, without its
    // questions: changed options are saved once the event loop has ended.
    bool terminated = false;
    TerminationSignals termination([&desktop, &terminated] {
        terminated = true;
        TerminationRequested = 1;
        desktop.Quit();
    });

    // Without a line there is nothing to do: the driver has said why.
    // Unattended, nobody sees the failure box: the reason goes to standard error and the
    // exit code says it failed.
    if (PortOpen() != 0) {
        InstallDesktop(nullptr);
        return Startup.Unattended && !TerminationRequested ? 1 : 0;
    }
    SessionLoadOptions();

    MainWindow window(CommandAvailable);
    desktop.AttachMainWindow(&window);
    window.setWindowTitle(QString::fromStdString(TitleText()));
    // Toolbar on top, chat field and status line below the terminal.
    WindowStrips strips(&window);
    window.setCentralWidget(strips.Wrap(window.takeCentralWidget()));
    strips.Tools()->MirrorMenu([&window](int id) { return window.Action(id); });
    InstallWindowStrips(&strips);
    AsciiUploadDialogWindow upload(&window);
    InstallAsciiUploadWindow(&upload);
    TransferDialogWindow transferWindow(&window);
    InstallTransferWindow(&transferWindow);
    BrowseHost browse(&window);
    StatusLine::SetScriptRunningQuery([] { return ScriptRunning != 0; });
    // Bound dialogs outside the notebook (the phone book entry).
    QtBoundDialogHost boundDialogs(&window);
    RegisterPhoneDialogs(boundDialogs);
    InstallBoundDialogHost(&boundDialogs);
    // The plug-in libraries, once the windows exist: their dialogs belong to the main
    // window, and the menu item is there when one was found.
    PipSetDisplay(&app, static_cast<QWidget*>(&window));
    QtPipDialogWindow pipDialog(&window);
    InstallPipDialogWindow(&pipDialog);
    PipDiscover();
    desktop.SetMenuItem(CmdPlugs, CommandAvailable(CmdPlugs));
    // The strips take their sizes before the saved position is restored, so the frame
    // comes back exactly as it was left.
    ApplyWindowOptions();
    // Bytes that arrived during start-up are shown at once.
    PostCommand(WM_RECEIVE);
    PostCommand(WM_RECEIVE);
    // The program runs on without help pages; the user hears of it once.
    if (!desktop.HelpAvailable())
        MsgError(LoadMsg(kMsgNoHelpAvailable));

    PlaceAndShow(window, desktop);

    SessionStartupWork();
    if (Opt.InitialHelp)
        PostCommand(CmdHelpIntro);
    if (!desktop.QuitRequested())
        app.exec();

    SaveWindowPos(&window, desktop);
    PipUnloadAll();
    InstallPipDialogWindow(nullptr);
    PipSetDisplay(nullptr, nullptr);
    if (terminated)
        SaveOptionsAtExit(false);
    browse.Shutdown();
    SessionShutdownWork();
    PortClose();
    InstallBoundDialogHost(nullptr);
    InstallAsciiUploadWindow(nullptr);
    InstallTransferWindow(nullptr);
    // Taps get what they have not taken yet of the last transfer.
    TapDrain(2000);
    InstallWindowStrips(nullptr);
    InstallDesktop(nullptr);
    return 0;
}

} // namespace yax::gui
