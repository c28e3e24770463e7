// Finding and binding plug-in libraries: the six required exports, the optional one,
// the name pattern, the two directories, the sixteen slots, texts a plug-in left
// without their NUL, and unloading.
#include "tests/plugins/PipHostRig.h"
#include "tests/plugins/PipTestSupport.h"

#include "plugins/host/PipDialog.h"
#include "plugins/host/PipTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>

namespace yax::test {

namespace {

class Discovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Opened());
        std::filesystem::create_directory(rig.Path("here"));
        std::filesystem::create_directory(rig.Path("prog"));
    }
    void TearDown() override { PipUnloadAll(); }

    std::string Here() const { return rig.Path("here"); }
    std::string Prog() const { return rig.Path("prog"); }

    PipHostRig rig;
    ControlHolder holder;
};

TEST_F(Discovery, ALibraryLackingARequiredExportIsLeftOut)
{
    for (const char* missing : {"pipIntro", "pipInit", "pipSetup", "pipSend", "pipReceive", "pipCleanup"}) {
        SCOPED_TRACE(missing);
        const std::string path = InstallLibrary(std::string("PIPNO_") + missing, Here(), "PIPBAD.so");
        EXPECT_EQ(PipLoad(path), -1);
        EXPECT_EQ(PipCount(), 0);
        std::filesystem::remove(path);
    }
    // The complete one beside them is loaded, and only it.
    InstallLibrary("PIPNO_pipCleanup", Here(), "PIPA.so");
    InstallLibrary("PIPTEST", Here(), "PIPB.so");
    InstallLibrary("PIPNO_pipSend", Here(), "PIPC.so");
    EXPECT_EQ(PipDiscoverIn({Here()}), 1);
    ASSERT_EQ(PipCount(), 1);
    PipTestControl* c = ControlOf(0);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->calls, "intro ");
}

TEST_F(Discovery, WithoutTheOptionalExportTheCustomButtonStaysHidden)
{
    const std::string path = InstallLibrary("PIPNO_pipCustom", Here(), "PIPNOCUS.so");
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    c->flags = PIP_HAS_CUSTOM;
    std::strcpy(c->customLabel, "Server...");
    std::strcpy(c->name, "NoCustom");
    ASSERT_EQ(PipLoad(path), 0);
    const PipDescriptor* d = PipSlot(0);
    EXPECT_EQ(d->pipCustom, nullptr);
    EXPECT_NE(d->pipCleanup, nullptr);
    EXPECT_NE(d->module, nullptr);
    PipDialogModel model;
    ASSERT_EQ(model.Lines().size(), 1u);
    EXPECT_FALSE(model.Buttons(0).CustomShown);
    EXPECT_EQ(model.Press(kPipCustomButton, 0), 1);
    EXPECT_STREQ(c->calls, "intro ");
}

TEST_F(Discovery, OnlyPipNamedLibrariesOfBothDirectoriesOnceEach)
{
    const struct {
        const char* Dir;
        const char* File;
        const char* Name;
    } kFiles[] = {
        {"here", "PIPONE.so", "one here"},
        {"here", "PIPTWO.so", "two here"},
        {"prog", "PIPTWO.so", "two prog"},    // the current directory's copy wins
        {"prog", "PIPTHREE.so", "three prog"},
        {"here", "libPIPX.so", "not a plug-in"},
        {"here", "PIPFOUR.so.1", "not a plug-in"},
        {"here", "pipfive.so", "not a plug-in"},
    };
    for (const auto& f : kFiles) {
        const std::string path = InstallLibrary("PIPTEST", rig.Path(f.Dir), f.File);
        PipTestControl* c = holder.Open(path);
        ASSERT_NE(c, nullptr);
        std::strcpy(c->name, f.Name);
    }
    // The same directory named twice is searched once.
    EXPECT_EQ(PipDiscoverIn({Here(), Prog(), Here() + "/."}), 3);
    std::vector<std::string> names;
    for (int i = 0; i < PipCount(); ++i)
        names.push_back(PipName(*PipSlot(i)));
    EXPECT_EQ(names, (std::vector<std::string>{"one here", "two here", "three prog"}));
}

TEST_F(Discovery, ABrokenCopyLeavesTheNameToTheProgramDirectory)
{
    InstallLibrary("PIPNO_pipInit", Here(), "PIPK.so");
    InstallLibrary("PIPTEST", Prog(), "PIPK.so");
    EXPECT_EQ(PipDiscoverIn({Here(), Prog()}), 1);
    ASSERT_EQ(PipCount(), 1);
    char real[4096];
    ASSERT_NE(::realpath(Prog().c_str(), real), nullptr);
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(PipSlot(0)->pipInit), &info), 0);
    EXPECT_EQ(std::string(info.dli_fname), std::string(real) + "/PIPK.so");
}

TEST_F(Discovery, AWorldWritableLibraryIsNotRun)
{
    const std::string path = InstallLibrary("PIPTEST", Here(), "PIPOPEN.so");
    ::chmod(path.c_str(), 0757);
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(PipDiscoverIn({Here()}), 0);
    EXPECT_STREQ(c->calls, "");
    ::chmod(path.c_str(), 0755);
    EXPECT_EQ(PipDiscoverIn({Here()}), 1);
}

TEST_F(Discovery, SixteenSlotsAndTheSeventeenthLibraryTouchesNothing)
{
    for (int i = 1; i <= 17; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "PIP%02d.so", i);
        PipTestControl* c = holder.Open(InstallLibrary("PIPTEST", Here(), file));
        ASSERT_NE(c, nullptr);
        std::snprintf(c->name, sizeof c->name, "plug-in %02d", i);
    }
    PipHost before{};
    std::memcpy(&before, &PipTable.Host, sizeof before);
    EXPECT_EQ(PipDiscoverIn({Here()}), 16);
    EXPECT_EQ(PipCount(), 16);
    EXPECT_EQ(PipName(*PipSlot(15)), "plug-in 16");
    EXPECT_EQ(PipSlot(16), nullptr);
    // The record after the table is the host's own, refilled, never a descriptor.
    EXPECT_EQ(PipTable.Host.version, PIP_VERSION);
    EXPECT_NE(PipTable.Host.getByte, nullptr);
    EXPECT_EQ(PipLoad(Here() + "/PIP17.so"), -1);
    EXPECT_EQ(PipCount(), 16);

    PipDialogModel model;
    EXPECT_EQ(model.Lines().size(), 16u);
}

TEST_F(Discovery, TheListIsSortedByNameWhateverTheFileOrder)
{
    const char* const names[] = {"Zmodem+", "Kermit", "B Plus", "kermit 2"};
    const char* const files[] = {"PIPA.so", "PIPB.so", "PIPC.so", "PIPD.so"};
    for (int i = 0; i < 4; ++i) {
        PipTestControl* c = holder.Open(InstallLibrary("PIPTEST", Here(), files[i]));
        ASSERT_NE(c, nullptr);
        std::strcpy(c->name, names[i]);
    }
    ASSERT_EQ(PipDiscoverIn({Here()}), 4);
    PipDialogModel model;
    std::vector<std::pair<std::string, int>> lines;
    for (const auto& l : model.Lines())
        lines.emplace_back(l.Name, l.Index);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"B Plus", 2}, {"Kermit", 1}, {"Zmodem+", 0},
                                                               {"kermit 2", 3}}));
}

TEST_F(Discovery, TextsWithoutTheirNulAreReadOnlyWithinTheirFields)
{
    const std::string path = InstallLibrary("PIPTEST", Here(), "PIPFULL.so");
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    c->unterminated = 1;
    c->flags = PIP_HAS_CUSTOM;
    ASSERT_EQ(PipLoad(path), 0);
    const PipDescriptor& d = *PipSlot(0);
    EXPECT_EQ(PipName(d), std::string(PIP_NAME_SIZE, 'X'));
    EXPECT_EQ(PipUploadTrigger(d), std::string(PIP_TRIGGER_SIZE, 'X'));
    EXPECT_EQ(PipDownloadTrigger(d), std::string(PIP_TRIGGER_SIZE, 'X'));
    EXPECT_EQ(PipCustomLabel(d), std::string(PIP_CUSTOM_LABEL_SIZE, 'X'));
    PipDialogModel model;
    EXPECT_EQ(model.Lines().at(0).Name.size(), std::size_t(PIP_NAME_SIZE));
    EXPECT_EQ(model.Buttons(0).CustomLabel.size(), std::size_t(PIP_CUSTOM_LABEL_SIZE));
}

TEST_F(Discovery, WhatThePlugInWritesOverTheHostsFieldsIsPutBack)
{
    const std::string path = InstallLibrary("PIPTEST", Here(), "PIPRUDE.so");
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    c->during = [](const char* entry, PipHost*, PipDescriptor* self, void*) {
        if (std::strcmp(entry, "intro") == 0) {
            self->pipSend = nullptr;
            self->module = nullptr;
        }
    };
    ASSERT_EQ(PipLoad(path), 0);
    EXPECT_NE(PipSlot(0)->pipSend, nullptr);
    EXPECT_NE(PipSlot(0)->module, nullptr);
}

TEST_F(Discovery, IntroFailingStillCountsAndUnloadEmptiesTheTable)
{
    const std::string path = InstallLibrary("PIPTEST", Here(), "PIPFAIL.so");
    PipTestControl* c = holder.Open(path);
    ASSERT_NE(c, nullptr);
    c->introResult = 1;
    EXPECT_EQ(PipDiscoverIn({Here(), rig.Path("missing")}), 1);
    EXPECT_EQ(PipCount(), 1);
    PipUnloadAll();
    EXPECT_EQ(PipCount(), 0);
    EXPECT_EQ(PipSlot(0), nullptr);
    // pipCleanup is not called at exit.
    EXPECT_STREQ(c->calls, "intro ");
}

} // namespace

} // namespace yax::test
