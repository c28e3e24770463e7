// Command 8094 in the dispatcher: available only with a plug-in loaded, opening the
// installed dialog window, and refused while the line belongs to a transfer.
#include "tests/plugins/PipHostRig.h"
#include "tests/plugins/PipTestSupport.h"

#include "app/Commands.h"
#include "plugins/host/PipDialog.h"
#include "plugins/host/PipTable.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <cstring>

namespace yax::test {

namespace {

class RecordingWindow : public PipDialogWindow {
public:
    std::vector<std::string> Shown;
    void Run(PipDialogModel& model) override
    {
        for (const auto& line : model.Lines())
            Shown.push_back(line.Name);
    }
};

TEST(PlugInCommand, TheDialogOpensOnlyWithPlugInsLoaded)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    ControlHolder holder;
    RecordingWindow window;
    InstallPipDialogWindow(&window);

    EXPECT_FALSE(CommandAvailable(CmdPlugs));
    ExecCommand(CmdPlugs);
    EXPECT_TRUE(window.Shown.empty());

    const std::string path = InstallLibrary("PIPTEST", rig.Dir.Path(), "PIPCMD.so");
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    std::strcpy(c->name, "Command test");
    ASSERT_EQ(PipLoad(path), 0);
    EXPECT_TRUE(CommandAvailable(CmdPlugs));
    ExecCommand(CmdPlugs);
    EXPECT_EQ(window.Shown, std::vector<std::string>{"Command test"});

    // Not while a transfer owns the line.
    TransferActive = true;
    ExecCommand(CmdPlugs);
    TransferActive = false;
    EXPECT_EQ(window.Shown.size(), 1u);

    InstallPipDialogWindow(nullptr);
    PipUnloadAll();
    EXPECT_FALSE(CommandAvailable(CmdPlugs));
}

} // namespace

} // namespace yax::test
