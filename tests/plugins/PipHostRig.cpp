// The plug-in host rig.
#include "tests/plugins/PipHostRig.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "plugins/host/PipHostServices.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace yax::test {

PipHostRig::PipHostRig()
{
    OptionsReset(Opt);
    Startup = StartupSettings{};
    Startup.DeviceName = Peer.SlavePath();
    setenv("YAX_LOCKDIR", Dir.Path().c_str(), 1);
    std::filesystem::create_directory(Dir.Path("run"));
    std::filesystem::permissions(Dir.Path("run"), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", Dir.Path("run").c_str(), 1);
    std::filesystem::create_directory(Dir.Path("dl"));
    std::filesystem::create_directory(Dir.Path("ul"));
    std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", Dir.Path("dl").c_str());
    std::snprintf(Opt.UploadPath, sizeof Opt.UploadPath, "%s", Dir.Path("ul").c_str());
    TransferActive = false;
    m_opened = PortOpen() == 0;
    if (m_opened)
        PortApplySettings();
    Term = std::make_unique<Terminal>(24, 80, Client);
    Receive = std::make_unique<ReceiveDispatch>(*Term, Client);
    InstallTerminal(Term.get(), Receive.get());
    PipSetDisplay(nullptr, nullptr);
    Refill();
}

PipHostRig::~PipHostRig()
{
    PipCloseLeftStreams();
    InstallTerminal(nullptr, nullptr);
    PortClose();
    unsetenv("YAX_LOCKDIR");
    unsetenv("XDG_RUNTIME_DIR");
    TransferActive = false;
}

void PipHostRig::Refill() { PipFillHost(&Host); }

std::string PipHostRig::ScreenText() const
{
    std::string text;
    const CellScreen& screen = Term->Screen();
    for (int r = 0; r < screen.Rows(); ++r) {
        std::string row = screen.RowText(r);
        row.erase(row.find_last_not_of(' ') + 1);
        if (r > 0)
            text += '\n';
        text += row;
    }
    return text;
}

} // namespace yax::test
