// The start-up sequence and the shutdown of the program.
#include "gui/Application.h"

#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "gui/MainWindow.h"
#include "gui/QtDesktop.h"
#include "gui/TerminationSignals.h"
#include "gui/WindowPos.h"
#include "gui/status/AsciiUploadDialog.h"
#include "gui/status/WindowStrips.h"
#include "gui/transfer/TransferDialog.h"
#include "taps/TapQueue.h"
#include "transfer/TransferProgress.h"
#include "transfer/paced/AsciiUpload.h"
#include "options/Options.h"
#include "resources/StringIds.h"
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
    if (std::string error = PrepareProgramHome(Startup.ProgramDir); !error.empty()) {
        std::fprintf(stderr, "yax: %s\n", error.c_str());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("yax"));
    QtDesktop desktop;
    InstallDesktop(&desktop);
    TerminationSignals termination([&desktop] { desktop.Quit(); });

    // Without a line there is nothing to do: the driver has said why.
    if (PortOpen() != 0) {
        InstallDesktop(nullptr);
        return 0;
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
    SessionShutdownWork();
    PortClose();
    InstallAsciiUploadWindow(nullptr);
    InstallTransferWindow(nullptr);
    // Taps get what they have not taken yet of the last transfer.
    TapDrain(2000);
    InstallWindowStrips(nullptr);
    InstallDesktop(nullptr);
    return 0;
}

} // namespace yax::gui
