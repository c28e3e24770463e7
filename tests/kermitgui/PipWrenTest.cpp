// PIPWREN.so through the host: found among other files, bound and introduced; started
// by the auto-start when C-Kermit's Send-Init arrives; its options, server and
// progress windows driven as a user would, by their control ids.
#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipHostServices.h"
#include "plugins/host/PipTable.h"
#include "plugins/kermit/KermitSettings.h"
#include "serial/Port.h"
#include "tests/kermit/KermitLine.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace yax::test {
namespace {

// A copy of the library under its name in a directory of the test's own, with a file
// the discovery must leave alone.
std::string InstallPipWren(const std::string& dir)
{
    const std::string target = dir + "/PIPWREN.so";
    std::filesystem::copy_file(PIPWREN_PATH, target, std::filesystem::copy_options::overwrite_existing);
    WriteFile(dir + "/PIPNOTES.txt", "not a library");
    return target;
}

QWidget* TopLevel(const char* id)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(id) && w->isVisible())
            return w;
    return nullptr;
}

// Runs `act` once the window with the id shows (while a modal loop runs).
void WhenShown(const char* id, std::function<void(QWidget*)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [id, act, triesLeft] {
        if (QWidget* w = TopLevel(id))
            act(w);
        else if (triesLeft > 0)
            WhenShown(id, act, triesLeft - 1);
    });
}

// PIPWREN.so loaded through the host on k's line, its windows owned by frame. The
// program's pump runs the window system's events; so does this one.
PipDescriptor* LoadWithWindows(KermitLine& k, QWidget& frame)
{
    PipSetDisplay(qApp, &frame);
    k.Rig.Desktop.OnPump = [] { QCoreApplication::processEvents(); };
    k.Rig.Refill();
    std::filesystem::create_directory(k.Rig.Path("pips"));
    const int slot = PipLoad(InstallPipWren(k.Rig.Path("pips")));
    return slot >= 0 ? PipSlot(slot) : nullptr;
}

void Click(QWidget* dialog, const char* id)
{
    auto* b = dialog->findChild<QAbstractButton*>(QLatin1String(id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

TEST(PipWren, DiscoveredAndIntroducedByTheHost)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    const std::string dir = rig.Path("pips");
    std::filesystem::create_directory(dir);
    InstallPipWren(dir);
    ASSERT_EQ(PipDiscoverIn({dir}), 1);
    const PipDescriptor* d = PipSlot(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PipName(*d), "Kermit");
    EXPECT_EQ(std::string(d->description), "Kermit Transfer Protocol");
    EXPECT_EQ(d->flags, 0x501A);
    EXPECT_EQ(PipDownloadTrigger(*d), std::string("\x01\xff S"));
    EXPECT_EQ(PipUploadTrigger(*d), "");
    EXPECT_EQ(PipCustomLabel(*d), "Server...");
    EXPECT_NE(d->pipCustom, nullptr);
    PipUnloadAll();
}

TEST(PipWren, ReceivedSendInitStartsTheDownload)
{
    KermitLine k;
    ASSERT_TRUE(k.Ready()) << k.Why();
    std::filesystem::create_directory(k.Rig.Path("pips"));
    ASSERT_GE(PipLoad(InstallPipWren(k.Rig.Path("pips"))), 0);
    PipInstallAutoStart();
    const std::string data = "auto download\n" + std::string(20000, '\x81');
    WriteFile(k.PeerFile("auto.bin"), data);
    ASSERT_TRUE(k.StartPeer({"-i", "-s", "auto.bin"}));
    // The terminal session reads what arrives until the Send-Init's beginning is in.
    std::string arrived;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline
           && !(arrived.size() >= 4 && arrived[arrived.size() - 4] == '\x01' && arrived.substr(arrived.size() - 2) == " S")) {
        const int b = PortGetByteWait(1);
        if (b != kNoByte)
            arrived += static_cast<char>(b);
    }
    ASSERT_GE(arrived.size(), 4u) << "no Send-Init";
    // Through the receive dispatch, as the terminal hands it received text: the trigger
    // starts the plug-in, which receives the file while the dispatch waits.
    k.Rig.Client.SetInput(arrived.data(), arrived.size());
    while (k.Rig.Receive->ProcessReceived() >= 0)
        k.Rig.Receive->FlushReceived();
    EXPECT_EQ(k.WaitPeer(60000), 0) << k.Peer.Messages();
    EXPECT_EQ(ReadFile(k.Download("AUTO.BIN")), data);
    EXPECT_EQ(k.Rig.ScreenText().find('S'), std::string::npos) << "the trigger stays off the screen";
    PipUnloadAll();
}

TEST(PipWren, OptionsDialogWritesTheProfileItem)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    QWidget frame;
    PipSetDisplay(qApp, &frame);
    rig.Refill();
    std::filesystem::create_directory(rig.Path("pips"));
    const int slot = PipLoad(InstallPipWren(rig.Path("pips")));
    ASSERT_GE(slot, 0);
    PipDescriptor* d = PipSlot(slot);
    ASSERT_EQ(d->pipInit(&rig.Host, d), 0);
    WhenShown("201", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Kermit Options");
        w->findChild<QLineEdit*>("224")->setText("80");
        w->findChild<QLineEdit*>("233")->setText("0");      // refused: the default stays
        w->findChild<QAbstractButton*>("203")->click();     // auto download off
        Click(w, "1");
    });
    EXPECT_EQ(d->pipSetup(&rig.Host, d), 0);
    const auto item = rig.Desktop.Profile.find("Yaxlink PIPs/Kermit Vantrel");
    ASSERT_NE(item, rig.Desktop.Profile.end());
    ASSERT_EQ(item->second.size(), 40u);
    kermit::KermitSettings stored;
    std::memcpy(&stored, item->second.data(), sizeof stored);
    EXPECT_EQ(stored.PacketBytes, 80);
    EXPECT_EQ(stored.Timeout, 5);
    EXPECT_EQ(stored.AutoDownload, 0);
    EXPECT_EQ(d->downloadTrigger[0], 0);
    d->pipCleanup(&rig.Host, d);

    // Without a display the dialog is refused.
    PipSetDisplay(nullptr, nullptr);
    rig.Refill();
    ASSERT_EQ(d->pipInit(&rig.Host, d), 0);
    EXPECT_NE(d->pipSetup(&rig.Host, d), 0);
    d->pipCleanup(&rig.Host, d);
    PipUnloadAll();
}

TEST(PipWren, ServerDialogGetAndFinishAndProgressWindowCancel)
{
    KermitLine k;
    ASSERT_TRUE(k.Ready()) << k.Why();
    QWidget frame;
    PipDescriptor* d = LoadWithWindows(k, frame);
    ASSERT_NE(d, nullptr);

    // Get in the server dialog asks for the name and fetches the file; Finish: the
    // server acknowledges and ends, the dialog closes.
    const std::string served = "served by the server\n" + std::string(3000, '\x1b');
    WriteFile(k.PeerFile("served.bin"), served);
    ASSERT_TRUE(k.StartPeer({"-i", "-x"}));
    ASSERT_EQ(d->pipInit(&k.Rig.Host, d), 0);
    WhenShown("300", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Kermit Server Mode");
        WhenShown("400", [](QWidget* ask) {
            EXPECT_EQ(ask->windowTitle(), "Download file");
            ask->findChild<QLineEdit*>("401")->setText("served.bin");
            Click(ask, "1");
        });
        Click(w, "301");
        Click(w, "303");
    });
    EXPECT_EQ(d->pipCustom(&k.Rig.Host, d), 0);
    EXPECT_EQ(TopLevel("300"), nullptr);
    EXPECT_EQ(ReadFile(k.Download("SERVED.BIN")), served);
    EXPECT_GE(k.WaitPeer(20000), 0) << k.Peer.Messages();
    d->pipCleanup(&k.Rig.Host, d);

    // A send cancelled in its progress window: failed, and C-Kermit is told.
    const std::string big(400000, 'k');
    WriteFile(k.Upload("big.txt"), big);
    ASSERT_TRUE(k.StartPeer({"-i", "-r"}));
    ASSERT_EQ(d->pipInit(&k.Rig.Host, d), 0);
    std::string info;
    WhenShown("101", [&info](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Kermit V1.00");
        QTimer::singleShot(1500, w, [w, &info] {
            Click(w, "2");
            QTimer::singleShot(800, w, [w, &info] { info = w->findChild<QLabel*>("106")->text().toStdString(); });
        });
    });
    std::string name = k.Upload("big.txt");
    char* list[] = {name.data(), nullptr};
    EXPECT_EQ(d->pipSend(&k.Rig.Host, d, nullptr, list), 0);
    EXPECT_EQ(info, "File transfer failed!");
    EXPECT_NE(k.WaitPeer(20000), 0) << "C-Kermit saw the error packet";
    EXPECT_FALSE(k.Rig.Desktop.Tones.empty()) << "Cancel beeps";
    d->pipCleanup(&k.Rig.Host, d);
    PipSetDisplay(nullptr, nullptr);
    PipUnloadAll();
}

TEST(PipWren, ServerDialogSendWithAPatternSendsEveryMatchingFile)
{
    // In the server dialog's Send, a pattern typed into the file dialog and OK choose
    // every matching file of the upload folder; the server gets them all, and no other.
    KermitLine k;
    ASSERT_TRUE(k.Ready()) << k.Why();
    QWidget frame;
    PipDescriptor* d = LoadWithWindows(k, frame);
    ASSERT_NE(d, nullptr);
    WriteFile(k.Upload("first.txt"), "the first text\n");
    WriteFile(k.Upload("second.txt"), std::string(5000, 't'));
    WriteFile(k.Upload("other.bin"), "not a text");
    ASSERT_TRUE(k.StartPeer({"-i", "-x"}));
    ASSERT_EQ(d->pipInit(&k.Rig.Host, d), 0);
    bool typed = false;
    WhenShown("300", [&typed](QWidget* w) {
        std::function<void(int)> whenFileDialog = [&typed, &whenFileDialog](int triesLeft) {
            QTimer::singleShot(10, [&typed, &whenFileDialog, triesLeft] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!files) {
                    if (triesLeft > 0)
                        whenFileDialog(triesLeft - 1);
                    return;
                }
                EXPECT_EQ(files->windowTitle(), "Select Upload File(s)");
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                auto* buttons = files->findChild<QDialogButtonBox*>("buttonBox");
                QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
                if (name)
                    name->setText("*.txt");
                if (!name || !open || !open->isEnabled()) {
                    ADD_FAILURE() << "no name field or no Open button that takes the pattern";
                    files->reject(); // the dialog must not wait for ever
                    return;
                }
                typed = true;
                open->click();
            });
        };
        whenFileDialog(200);
        Click(w, "302");
        Click(w, "303");
    });
    EXPECT_EQ(d->pipCustom(&k.Rig.Host, d), 0);
    EXPECT_TRUE(typed);
    EXPECT_GE(k.WaitPeer(20000), 0) << k.Peer.Messages();
    auto received = [&k](const std::string& lower) {
        std::string upper = lower;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return std::filesystem::exists(k.PeerFile(lower)) ? ReadFile(k.PeerFile(lower))
                                                          : ReadFile(k.PeerFile(upper));
    };
    EXPECT_EQ(received("first.txt"), "the first text\n");
    EXPECT_EQ(received("second.txt"), std::string(5000, 't'));
    EXPECT_FALSE(std::filesystem::exists(k.PeerFile("other.bin")) || std::filesystem::exists(k.PeerFile("OTHER.BIN")));
    d->pipCleanup(&k.Rig.Host, d);
    PipSetDisplay(nullptr, nullptr);
    PipUnloadAll();
}

} // namespace
} // namespace yax::test

int main(int argc, char** argv)
{
    // Listing the tests at build time happens without a display too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
