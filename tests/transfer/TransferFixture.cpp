// The transfer tests' fixture.
#include "tests/transfer/TransferFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferState.h"

#include <cstdlib>
#include <filesystem>

namespace yax::test {

long long FakeNowMs = 0;
long long FakeClock() { return FakeNowMs; }

void TransferTest::SetUp()
{
    OptionsReset(Opt);
    Startup = StartupSettings{};
    Startup.DeviceName = peer.SlavePath();
    setenv("YAX_LOCKDIR", dir.Path().c_str(), 1);
    std::filesystem::create_directory(dir.Path("run"));
    std::filesystem::permissions(dir.Path("run"), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir.Path("run").c_str(), 1);
    std::filesystem::create_directory(Download());
    std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", Download().c_str());
    std::snprintf(Opt.MailDownloadPath, sizeof Opt.MailDownloadPath, "%s", Download().c_str());
    TransferActive = false;
    Transfer = TransferState{};
    ASSERT_EQ(PortOpen(), 0) << (desktop.Log.empty() ? "" : desktop.Log.back());
    PortApplySettings();
    term = std::make_unique<Terminal>(24, 80, client);
    receive = std::make_unique<ReceiveDispatch>(*term, client);
    InstallTerminal(term.get(), receive.get());
    RegisterTestEngine();
}

void TransferTest::TearDown()
{
    UnregisterTestEngine();
    SetTransferClock(nullptr);
    InstallTerminal(nullptr, nullptr);
    PortClose();
    unsetenv("YAX_LOCKDIR");
    unsetenv("XDG_RUNTIME_DIR");
    TransferActive = false;
    Transfer = TransferState{};
}

} // namespace yax::test
