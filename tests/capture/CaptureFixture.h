// What the capture and logfile tests share: a recording desktop, a browse link that
// records the requests it gets, a temporary program home with its LOG directory, and a
// fresh capture buffer and logfile state for every test.
#pragma once

#include "capture/BrowseLink.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/Options.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace yax::test {

class RecordingBrowse : public BrowseLink {
public:
    bool running = false;
    std::vector<std::pair<int, int>> requests;
    int stops = 0;

    bool Running() override { return running; }
    void Request(int request, int arg) override { requests.emplace_back(request, arg); }
    void Stop() override
    {
        ++stops;
        running = false;
    }
};

class CaptureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        OptionsModified = false;
        std::filesystem::create_directory(dir.Path("LOG"));
        SetText(Opt.LogPath, LogDir().c_str());
        Opt.LogState = 0;
        Opt.CaptureSizeK = 1;
        CaptureResize();
        InstallBrowseLink(&browse);
    }
    void TearDown() override
    {
        InstallBrowseLink(nullptr);
        LogCloseAtExit();
        Opt.LogState = 0;
        LogSetName("");
        CaptureFree();
    }

    std::string LogDir() const { return dir.Path("LOG"); }
    std::string LogFile(const std::string& name) const { return dir.Path("LOG/" + name); }

    // The capture's contents, read as the browse window reads them.
    static std::string Captured()
    {
        CaptureReader reader;
        return reader.Data() ? std::string(reader.Data(), reader.Size()) : std::string();
    }

    static void Append(const std::string& bytes) { CaptureAppend(bytes.data(), static_cast<int>(bytes.size())); }

    // Opens the log under a fixed name in LogPath.
    void OpenLog(const std::string& name)
    {
        Opt.LogState = 2;
        ASSERT_TRUE(LogSetName(name));
    }

    ScriptedDesktop desktop;
    TempDir dir;
    RecordingBrowse browse;
};

} // namespace yax::test
