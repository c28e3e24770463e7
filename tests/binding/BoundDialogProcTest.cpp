// The dialog procedure of bound dialogs and pages, and the modal run through the
// installed host, driven by control id.
#include "options/Options.h"
#include "options/binding/BoundDialogProc.h"
#include "options/binding/Bindings.h"
#include "tests/binding/FakeDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace yax {
namespace {

using test::FakeDialog;

class BoundDialogProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BindReset();
        Confirmed = false;
        BindCheck(0, &m_quick);
        BindEntry(5, m_name, sizeof m_name);
        m_dialog.Add(20400, ControlKind::Check).Add(20905, ControlKind::Entry);
    }
    void TearDown() override { BindReset(); }

    int32_t m_quick = 1;
    char m_name[20] = "Mailbox";
    FakeDialog m_dialog;
};

TEST_F(BoundDialogProcTest, StartFillsTheControlsAndCentresADialog)
{
    BoundDialogProc(m_dialog, DialogEvent::Start);
    EXPECT_EQ(m_dialog.CheckState(20400), 1);
    EXPECT_EQ(m_dialog.EntryText(20905), "Mailbox");
    EXPECT_EQ(m_dialog.Centred, 1);
}

TEST_F(BoundDialogProcTest, ButtonsEndTheDialogAndDecideWhetherItIsReadBack)
{
    struct Case {
        int button;
        int result;
        bool confirmed;
    };
    const Case cases[] = {{kDidOk, 1, true}, {kDidCancel, 0, false}, {20101, 20101, true}};
    for (const Case& c : cases) {
        m_quick = 1;
        SetText(m_name, "Mailbox");
        FakeDialog d = m_dialog;
        BoundDialogProc(d, DialogEvent::Start);
        d.Tick(20400, 0);
        d.Type(20905, "Other");
        BoundDialogProc(d, DialogEvent::Command, c.button);
        ASSERT_EQ(d.Ended.size(), 1u) << c.button;
        EXPECT_EQ(d.Ended[0], c.result);
        EXPECT_EQ(Confirmed, c.confirmed);
        BoundDialogProc(d, DialogEvent::Destroy);
        EXPECT_EQ(m_quick, c.confirmed ? 0 : 1) << c.button;
        EXPECT_STREQ(m_name, c.confirmed ? "Other" : "Mailbox") << c.button;
    }
}

TEST_F(BoundDialogProcTest, ADialogClosedWithoutAButtonIsNotReadBackAfterAConfirmedOne)
{
    FakeDialog first = m_dialog;
    BoundDialogProc(first, DialogEvent::Start);
    BoundDialogProc(first, DialogEvent::Command, kDidOk);
    BoundDialogProc(first, DialogEvent::Destroy);
    FakeDialog second = m_dialog;
    BoundDialogProc(second, DialogEvent::Start);
    second.Type(20905, "Changed");
    BoundDialogProc(second, DialogEvent::Destroy);
    EXPECT_STREQ(m_name, "Mailbox");
}

TEST_F(BoundDialogProcTest, NotebookPageIgnoresButtonsAndFollowsTheFrame)
{
    FakeDialog page(true);
    page.Add(20400, ControlKind::Check);
    BoundDialogProc(page, DialogEvent::Start);
    EXPECT_EQ(page.Centred, 0);
    page.Tick(20400, 0);
    BoundDialogProc(page, DialogEvent::Command, kDidOk);
    EXPECT_TRUE(page.Ended.empty());
    EXPECT_FALSE(Confirmed);

    FakeDialog frame;
    BoundDialogProc(frame, DialogEvent::Start);
    BoundDialogProc(frame, DialogEvent::Command, kDidOk);
    BoundDialogProc(page, DialogEvent::Destroy);
    BoundDialogProc(frame, DialogEvent::Destroy);
    EXPECT_EQ(m_quick, 0);
}

// A host that shows a data dialog and lets the test act as the user.
class ScriptHost : public BoundDialogHost {
public:
    ScriptHost(FakeDialog dialog, std::function<int(FakeDialog&)> user) : m_dialog(std::move(dialog)), m_user(std::move(user)) {}
    int RunModal(int dialogId) override
    {
        Shown.push_back(dialogId);
        FakeDialog d = m_dialog;
        BoundDialogProc(d, DialogEvent::Start);
        BoundDialogProc(d, DialogEvent::Command, m_user(d));
        BoundDialogProc(d, DialogEvent::Destroy);
        return d.Ended.empty() ? 0 : d.Ended.back();
    }
    std::vector<int> Shown;

private:
    FakeDialog m_dialog;
    std::function<int(FakeDialog&)> m_user;
};

TEST_F(BoundDialogProcTest, RunBoundDialogReturnsTheButtonThroughTheHost)
{
    ScriptHost host(m_dialog, [](FakeDialog& d) {
        d.Type(20905, "Typed  ");
        return kDidOk;
    });
    InstallBoundDialogHost(&host);
    EXPECT_EQ(RunBoundDialog(20031), kDidOk);
    InstallBoundDialogHost(nullptr);
    EXPECT_EQ(host.Shown, std::vector<int>{20031});
    EXPECT_STREQ(m_name, "Typed");
}

TEST_F(BoundDialogProcTest, RunBoundDialogWithoutAHostIsACancel)
{
    Confirmed = true;
    EXPECT_EQ(RunBoundDialog(20031), 0);
    EXPECT_FALSE(Confirmed);
}

} // namespace
} // namespace yax
