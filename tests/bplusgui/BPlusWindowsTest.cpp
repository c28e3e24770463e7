// The plug-in library's windows on Qt's offscreen platform, loaded into the program's
// host: the settings dialog driven by its control ids, and the progress window of a
// transfer the simulated service starts, with its Cancel button.
#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipHostServices.h"
#include "plugins/host/PipOperations.h"
#include "plugins/host/PipTable.h"
#include "tests/bplus/BPlusRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace yax::test {
namespace {

QWidget* TopLevel(const char* id)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == id && w->isVisible())
            return w;
    return nullptr;
}

class BPlusWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.resize(640, 480);
        frame.show();
        PipSetDisplay(qApp, &frame);
        rig.Pip.Refill();
        ASSERT_EQ(PipLoad(YAX_BPLUS_PIP), 0);
        PipInstallAutoStart();
    }
    void TearDown() override
    {
        PipUnloadAll();
        PipSetDisplay(nullptr, nullptr);
    }
    std::vector<int32_t> StoredSettings()
    {
        const auto& item = rig.Pip.Desktop.Profile["Yaxlink PIPs/Compuserve Vantrel"];
        std::vector<int32_t> v(item.size() / 4);
        std::memcpy(v.data(), item.data(), v.size() * 4);
        return v;
    }

    QWidget frame;
    BPlusRig rig;
};

TEST_F(BPlusWindows, SettingsDialogWritesTheProfileItem)
{
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* d = TopLevel("100");
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        EXPECT_EQ(d->findChild<QLineEdit*>("109")->text(), "30");
        EXPECT_EQ(d->findChild<QLineEdit*>("111")->text(), "10");
        EXPECT_EQ(d->findChild<QLineEdit*>("109")->maxLength(), 3);
        d->findChild<QLineEdit*>("109")->setText("7");
        d->findChild<QLineEdit*>("111")->setText("4");
        d->findChild<QCheckBox*>("112")->setChecked(true);
        d->findChild<QCheckBox*>("113")->setChecked(true);
        d->findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(PipRunSetup(0), 0);
    EXPECT_EQ(title, "Compuserve Options");
    EXPECT_EQ(StoredSettings(), (std::vector<int32_t>{7, 4, 1, 1}));
    // "Disable ENQ": the host is no longer started by the service's ENQ or DLE 'B'.
    EXPECT_EQ(PipSlot(0)->uploadTrigger[0], 0);
    EXPECT_EQ(PipSlot(0)->downloadTrigger[0], 0);

    // Cancel changes nothing; clearing the box brings the triggers back.
    QTimer::singleShot(0, [&] {
        QWidget* d = TopLevel("100");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>("109")->setText("99");
        d->findChild<QPushButton*>("2")->click();
    });
    PipRunSetup(0);
    EXPECT_EQ(StoredSettings(), (std::vector<int32_t>{7, 4, 1, 1}));
    QTimer::singleShot(0, [&] {
        QWidget* d = TopLevel("100");
        ASSERT_NE(d, nullptr);
        d->findChild<QCheckBox*>("112")->setChecked(false);
        d->findChild<QPushButton*>("1")->click();
    });
    PipRunSetup(0);
    EXPECT_EQ(StoredSettings(), (std::vector<int32_t>{7, 4, 0, 1}));
    EXPECT_STREQ(PipSlot(0)->uploadTrigger, "\x05");
}

TEST_F(BPlusWindows, ProgressWindowFollowsTheDownloadAndCancelAbortsIt)
{
    const std::string data = RandomBytes(40000, 5);
    WriteFile(rig.SimDir() + "/BIG.DAT", data);
    std::string title, name, size, mode;
    std::vector<std::string> progress;
    int pumps = 0;
    rig.Pip.Desktop.OnPump = [&] {
        QWidget* w = TopLevel("101");
        if (!w)
            return;
        title = w->windowTitle().toStdString();
        name = w->findChild<QLabel*>("102")->text().toStdString();
        size = w->findChild<QLabel*>("103")->text().toStdString();
        mode = w->findChild<QLabel*>("105")->text().toStdString();
        const std::string p = w->findChild<QLabel*>("104")->text().toStdString();
        if (progress.empty() || progress.back() != p)
            progress.push_back(p);
        if (++pumps == 30)
            w->findChild<QPushButton*>("2")->click();
    };
    const SimResult r = rig.RunDispatch({"--send", "BIG.DAT", "--size-info", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 4) << r.Output;
    EXPECT_NE(r.Output.find("terminal failure: ATransfer cancelled"), std::string::npos) << r.Output;
    EXPECT_EQ(title, "Compuserve QB/B+ V1.11");
    EXPECT_EQ(name, rig.DownloadDir() + "/BIG.DAT");
    EXPECT_EQ(size, "40000 bytes");
    EXPECT_EQ(mode, "Receive BINARY (CRC)");
    ASSERT_GE(progress.size(), 2u);
    EXPECT_NE(std::find(progress.begin(), progress.end(), "512 bytes received (1%)"), progress.end());
    // The window is gone once the exchange has ended.
    EXPECT_EQ(TopLevel("101"), nullptr);
}

} // namespace
} // namespace yax::test

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
