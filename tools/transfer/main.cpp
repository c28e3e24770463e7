// yax-transfer: see TransferTool.h.
#include "tools/transfer/ConsoleDesktop.h"
#include "tools/transfer/TransferTool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(yax::TransferToolUsage().c_str(), stdout);
        return 0;
    }
    yax::ConsoleDesktop desktop;
    return yax::RunTransferTool(args, stderr);
}
