// A PipHost whose line is memory: what the plug-in reads comes from Input (the line
// falls silent at its end), what it writes collects in Output. Files are real files
// through stdio, unless Refuse says a name cannot be created (a file system that takes
// only short names). One instance at a time: the services are plain C functions.
#pragma once

#include "plugins/PipAbi.h"

#include <cstdio>
#include <functional>
#include <string>

namespace yax::test {

class MemoryPipHost {
public:
    MemoryPipHost();
    ~MemoryPipHost();
    MemoryPipHost(const MemoryPipHost&) = delete;
    MemoryPipHost& operator=(const MemoryPipHost&) = delete;

    PipHost Host{};
    std::string Input;
    std::size_t InputPos = 0;
    std::string Output;
    std::string Shown;                                   // showText
    std::function<bool(const std::string&)> Refuse;      // fileOpen for writing fails
    // Called before each byte is handed out; may append input (a peer that answers).
    std::function<void()> BeforeByte;
    std::string ProfileItem;                             // "Yaxlink PIPs" / "Kermit Vantrel"
    bool HasProfileItem = false;
    std::string LineParams = "115200-8N1";
    std::string LastSetParams;

    static MemoryPipHost* Current;
};

} // namespace yax::test
