// The host's operations on a loaded plug-in: Setup, Upload and Download with their
// file dialogs and flags, Custom, the line handed over and taken back, cancelled
// dialogs, pipInit refusing, and every host service used by the plug-in over a
// pseudo-terminal.
#include "tests/plugins/PipHostRig.h"
#include "tests/plugins/PipTestSupport.h"

#include "options/Options.h"
#include "plugins/host/PipDialog.h"
#include "plugins/host/PipOperations.h"
#include "plugins/host/PipTable.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace yax::test {

namespace {

// What the host had set up while the plug-in ran.
struct During {
    bool Active = false;
    std::string Params;
    bool Running = false;
    int Calls = 0;
};

class Operations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Opened());
        const std::string path = InstallLibrary("PIPTEST", rig.Dir.Path(), "PIPTEST.so");
        control = holder.Open(path);
        ASSERT_NE(control, nullptr);
        std::strcpy(control->name, "Test");
        control->context = &during;
        control->during = [](const char* entry, PipHost*, PipDescriptor*, void* context) {
            if (std::strcmp(entry, "send") && std::strcmp(entry, "receive") && std::strcmp(entry, "custom"))
                return;
            auto* d = static_cast<During*>(context);
            d->Active = TransferActive;
            d->Params = PortParamString().substr(7);
            d->Running = PipOperationRunning();
            ++d->Calls;
        };
        ASSERT_EQ(PipLoad(path), 0);
        control->calls[0] = 0;
    }
    void TearDown() override { PipUnloadAll(); }

    void SetFlags(int flags) { PipSlot(0)->flags = flags; }

    PipHostRig rig;
    ControlHolder holder;
    PipTestControl* control = nullptr;
    During during;
};

TEST_F(Operations, UploadAsksForOneFileOrSeveralAsTheFlagsSay)
{
    rig.Desktop.FileAnswers.push_back(rig.Path("ul/ONE.TXT"));
    SetFlags(PIP_UPLOAD_ONE_FILE);
    control->sendResult = 7;
    EXPECT_EQ(PipUpload(0), 7);
    EXPECT_STREQ(control->calls, "init send cleanup ");
    EXPECT_TRUE(rig.Desktop.Logged("open-dialog:Select Upload File:" + rig.Path("ul")));
    EXPECT_EQ(control->hadName, 1);
    EXPECT_STREQ(control->name0, rig.Path("ul/ONE.TXT").c_str());
    EXPECT_EQ(control->listCount, -1);
    EXPECT_EQ(control->settingsDuringTransfer, 1);
    EXPECT_EQ(PipSlot(0)->settings, nullptr);

    control->calls[0] = 0;
    rig.Desktop.MultiFileAnswers.push_back(std::vector<std::string>{rig.Path("ul/A"), rig.Path("ul/B")});
    SetFlags(PIP_UPLOAD_FILE_LIST | PIP_UPLOAD_ONE_FILE);
    EXPECT_EQ(PipUpload(0), 7);
    EXPECT_TRUE(rig.Desktop.Logged("multi-dialog:Select Upload File(s):" + rig.Path("ul")));
    EXPECT_EQ(control->hadName, 0);
    ASSERT_EQ(control->listCount, 2);
    EXPECT_STREQ(control->list[0], rig.Path("ul/A").c_str());
    EXPECT_STREQ(control->list[1], rig.Path("ul/B").c_str());
}

TEST_F(Operations, DownloadAsksForANameInTheUploadDirectory)
{
    const struct {
        int Flags;
        bool Name;
        int List;
    } kCases[] = {
        {PIP_DOWNLOAD_FILE_NAME, true, -1},
        {PIP_DOWNLOAD_FILE_LIST, false, 1},
        {PIP_DOWNLOAD_FILE_LIST | PIP_DOWNLOAD_FILE_NAME, false, 1},
        {0, false, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Flags);
        SetFlags(c.Flags);
        rig.Desktop.Log.clear();
        control->calls[0] = 0;
        rig.Desktop.FileAnswers.push_back(rig.Path("dl/GOT.BIN"));
        EXPECT_EQ(PipDownload(0), 0);
        EXPECT_STREQ(control->calls, "init receive cleanup ");
        EXPECT_TRUE(rig.Desktop.Logged("save-dialog:Select Download File:" + rig.Path("ul")));
        EXPECT_EQ(control->hadName, c.Name ? 1 : 0);
        if (c.Name) {
            EXPECT_STREQ(control->name0, rig.Path("dl/GOT.BIN").c_str());
        }
        ASSERT_EQ(control->listCount, c.List);
        if (c.List == 1) {
            EXPECT_STREQ(control->list[0], rig.Path("dl/GOT.BIN").c_str());
        }
    }
}

TEST_F(Operations, WithoutDialogsTheNamesStayNull)
{
    const struct {
        int Flags;
        bool Upload;
    } kCases[] = {
        {PIP_NO_FILE_DIALOGS | PIP_UPLOAD_ONE_FILE, true},
        {PIP_NO_UPLOAD_DIALOG | PIP_UPLOAD_FILE_LIST, true},
        {PIP_NO_FILE_DIALOGS | PIP_DOWNLOAD_FILE_NAME, false},
        {PIP_NO_DOWNLOAD_DIALOG | PIP_DOWNLOAD_FILE_LIST, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Flags);
        control->calls[0] = 0;
        SetFlags(c.Flags);
        EXPECT_EQ(c.Upload ? PipUpload(0) : PipDownload(0), 0);
        EXPECT_STREQ(control->calls, c.Upload ? "init send cleanup " : "init receive cleanup ");
        EXPECT_EQ(control->hadName, 0);
        EXPECT_EQ(control->listCount, -1);
    }
    EXPECT_FALSE(rig.Desktop.Logged("open-dialog"));
    EXPECT_FALSE(rig.Desktop.Logged("multi-dialog"));
    EXPECT_FALSE(rig.Desktop.Logged("save-dialog"));
}

TEST_F(Operations, ACancelledDialogStillCleansUpAndCancels)
{
    control->sendResult = 0;
    const struct {
        int Flags;
        bool Upload;
    } kCases[] = {
        {PIP_UPLOAD_ONE_FILE, true},
        {PIP_UPLOAD_FILE_LIST, true},
        {0, true},    // no way to choose files: nothing to send
        {PIP_DOWNLOAD_FILE_NAME, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Flags);
        control->calls[0] = 0;
        SetFlags(c.Flags);
        EXPECT_EQ(c.Upload ? PipUpload(0) : PipDownload(0), 1);
        EXPECT_STREQ(control->calls, "init cleanup ");
        EXPECT_EQ(PipSlot(0)->settings, nullptr);
        EXPECT_FALSE(TransferActive);
    }
    // An empty selection is no selection.
    control->calls[0] = 0;
    SetFlags(PIP_UPLOAD_FILE_LIST);
    rig.Desktop.MultiFileAnswers.push_back(std::vector<std::string>{});
    EXPECT_EQ(PipUpload(0), 1);
    EXPECT_STREQ(control->calls, "init cleanup ");
}

TEST_F(Operations, ADownloadNameLongerThanTheBufferIsRefused)
{
    SetFlags(PIP_DOWNLOAD_FILE_NAME);
    rig.Desktop.FileAnswers.push_back(rig.Path("dl/") + std::string(300, 'n'));
    EXPECT_EQ(PipDownload(0), 1);
    EXPECT_STREQ(control->calls, "init cleanup ");
    EXPECT_TRUE(rig.Desktop.Logged("box:Error:YAX :The file name is too long"));
}

TEST_F(Operations, InitRefusingCancelsSilently)
{
    control->initResult = 1;
    SetFlags(PIP_NO_FILE_DIALOGS | PIP_HAS_CUSTOM);
    EXPECT_EQ(PipUpload(0), 1);
    EXPECT_EQ(PipDownload(0), 1);
    EXPECT_EQ(PipRunSetup(0), 1);
    EXPECT_EQ(PipRunCustom(0), 1);
    EXPECT_STREQ(control->calls, "init init init init ");
    EXPECT_TRUE(rig.Desktop.Log.empty());
    EXPECT_EQ(during.Calls, 0);
    EXPECT_EQ(PipUpload(5), 1);   // no such plug-in
}

TEST_F(Operations, TheLineIsHandedOverWithEightBitsWhenNeededAndTakenBack)
{
    Opt.DataBits = 7;
    Opt.Parity = 2;
    PortApplySettings();
    const std::string before = PortParamString();
    for (int flags : {PIP_NO_FILE_DIALOGS | PIP_NEEDS_8N1, PIP_NO_FILE_DIALOGS}) {
        SCOPED_TRACE(flags);
        SetFlags(flags);
        during = During{};
        EXPECT_EQ(PipDownload(0), 0);
        EXPECT_TRUE(during.Active);
        EXPECT_TRUE(during.Running);
        EXPECT_EQ(during.Params, flags & PIP_NEEDS_8N1 ? "8N1" : before.substr(7));
        EXPECT_FALSE(TransferActive);
        EXPECT_FALSE(PipOperationRunning());
        EXPECT_EQ(PortParamString(), before);
    }
    // With 8 data bits the line stays as it is.
    Opt.DataBits = 8;
    Opt.Parity = 1;
    PortApplySettings();
    SetFlags(PIP_NO_FILE_DIALOGS | PIP_NEEDS_8N1);
    EXPECT_EQ(PipUpload(0), 0);
    EXPECT_EQ(during.Params, PortParamString().substr(7));
}

TEST_F(Operations, SetupAndCustomRunBetweenInitAndCleanup)
{
    SetFlags(PIP_HAS_CUSTOM);
    control->setupResult = 3;
    control->customResult = 4;
    EXPECT_EQ(PipRunSetup(0), 3);
    EXPECT_STREQ(control->calls, "init setup cleanup ");
    EXPECT_EQ(during.Calls, 0);
    control->calls[0] = 0;
    EXPECT_EQ(PipRunCustom(0), 4);
    EXPECT_STREQ(control->calls, "init custom cleanup ");
    EXPECT_TRUE(during.Active);    // the line was the plug-in's
    EXPECT_FALSE(TransferActive);
}

TEST_F(Operations, TheDialogsButtonsFollowTheFlagsAndRunTheOperations)
{
    const struct {
        int Flags;
        bool Setup, Upload, Download, Custom;
    } kCases[] = {
        {0, true, true, true, false},
        {PIP_NO_SETUP_BUTTON, false, true, true, false},
        {PIP_NO_UPLOAD_BUTTON | PIP_NO_DOWNLOAD_BUTTON, true, false, false, false},   // the B+ set
        {PIP_HAS_CUSTOM, true, true, true, true},
    };
    std::strcpy(PipSlot(0)->customLabel, "Server...");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Flags);
        SetFlags(c.Flags);
        PipDialogModel model;
        const auto s = model.Buttons(0);
        EXPECT_EQ(s.Setup, c.Setup);
        EXPECT_EQ(s.Upload, c.Upload);
        EXPECT_EQ(s.Download, c.Download);
        EXPECT_EQ(s.Custom, c.Custom);
        EXPECT_EQ(s.CustomShown, c.Custom);
        EXPECT_EQ(s.CustomLabel, c.Custom ? "Server..." : "");
        EXPECT_TRUE(s.Cancel);
        control->calls[0] = 0;
        EXPECT_EQ(model.Press(kPipUploadButton, 0), 1);   // cancelled or disabled
        EXPECT_STREQ(control->calls, c.Upload ? "init cleanup " : "");
    }
    // Nothing selected: nothing to press.
    PipDialogModel model;
    EXPECT_FALSE(model.Buttons(-1).Setup);
    EXPECT_EQ(model.Press(kPipSetupButton, -1), 1);

    // While an operation runs, every operation button is off and pressing does nothing.
    SetFlags(PIP_NO_FILE_DIALOGS | PIP_HAS_CUSTOM);
    control->context = &model;
    control->during = [](const char* entry, PipHost*, PipDescriptor*, void* context) {
        if (std::strcmp(entry, "send") != 0)
            return;
        auto* m = static_cast<PipDialogModel*>(context);
        const auto s = m->Buttons(0);
        if (!s.Setup && !s.Upload && !s.Download && !s.Custom && s.Cancel && s.CustomShown)
            EXPECT_EQ(m->Press(kPipDownloadButton, 0), 1);
        else
            ADD_FAILURE() << "buttons enabled while the transfer runs";
    };
    control->calls[0] = 0;
    EXPECT_EQ(model.Press(kPipUploadButton, 0), 0);
    EXPECT_STREQ(control->calls, "init send cleanup ");
}

TEST_F(Operations, ThePlugInUsesEveryHostServiceOverTheLine)
{
    Opt.Baud = 38400;
    Opt.DataBits = 7;
    Opt.Parity = 2;
    PortApplySettings();
    const std::string params = PortParamString();
    WriteFile(rig.Path("ul/SEND.TXT"), "payload");
    rig.Desktop.FileAnswers.push_back(rig.Path("ul/SEND.TXT"));
    SetFlags(PIP_UPLOAD_ONE_FILE | PIP_NEEDS_8N1);
    control->exercise = 1;
    control->sendResult = 0;

    // The other end answers the plug-in's greeting with one byte.
    std::string greeting;
    std::thread peer([&] {
        greeting = rig.Peer.Receive(5, 3000);
        rig.Peer.Send("K");
    });
    EXPECT_EQ(PipUpload(0), 0);
    peer.join();

    EXPECT_EQ(greeting, "PIP>!");
    EXPECT_EQ(control->baudSeen, 38400);
    EXPECT_STREQ(control->uploadPathSeen, rig.Path("ul").c_str());
    EXPECT_EQ(control->anchorSeen, 0);
    EXPECT_STREQ(control->paramsSeen, "038400-8N1");
    EXPECT_EQ(control->firstByte, 'K');
    EXPECT_EQ(control->readyAfterUnget, 1);
    EXPECT_EQ(control->ungotByte, 'K');
    EXPECT_EQ(control->timeoutByte, PIP_NO_BYTE);
    EXPECT_EQ(std::string(control->fileData, control->fileSize), "payload");
    EXPECT_EQ(control->fileEndByte, -1);
    EXPECT_EQ(control->fileTell, 7);
    EXPECT_EQ(ReadFile(rig.Path("dl/COPY.BIN")), "payload");
    EXPECT_EQ(control->copyFirstByte, 'p');
    EXPECT_EQ(control->profileRoundTrip, 1);
    EXPECT_EQ(rig.Desktop.Profile.count("Yaxlink PIPs/Test Vantrel"), 1u);
    ASSERT_EQ(rig.Desktop.Tones.size(), 1u);
    EXPECT_TRUE(rig.Desktop.Logged("box:Info:YAX :test plug-in ran"));
    EXPECT_NE(rig.ScreenText().find("shown by plug-in#"), std::string::npos);
    // The plug-in's own change of the line is undone with the rest.
    EXPECT_EQ(PortParamString(), params);
    EXPECT_FALSE(TransferActive);
}

} // namespace

} // namespace yax::test
