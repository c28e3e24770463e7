// yax-linesim: a simulated serial line between two programs. Prints the two device
// paths, one a line, then carries bytes until standard input closes.
//   yax-linesim [--rate N] [--flip N] [--drop N] [--seed N]
#include "tools/linesim/LineSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    yax::LineFaults faults;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const char* opt = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "yax-linesim: %s needs a value\n", opt);
            return 2;
        }
        char* end = nullptr;
        const long value = std::strtol(argv[++i], &end, 10);
        if (*end || value < 0) {
            std::fprintf(stderr, "yax-linesim: bad number %s\n", argv[i]);
            return 2;
        }
        if (!std::strcmp(opt, "--rate"))
            faults.Baud = value;
        else if (!std::strcmp(opt, "--flip"))
            faults.FlipEvery = value;
        else if (!std::strcmp(opt, "--drop"))
            faults.DropEvery = value;
        else if (!std::strcmp(opt, "--seed"))
            seed = static_cast<unsigned>(value);
        else {
            std::fprintf(stderr, "usage: yax-linesim [--rate N] [--flip N] [--drop N] [--seed N]\n");
            return 2;
        }
    }
    yax::LineSimulator line(faults, faults, seed);
    if (!line.Ok()) {
        std::fprintf(stderr, "yax-linesim: %s\n", line.Error().c_str());
        return 1;
    }
    std::printf("%s\n%s\n", line.PathA().c_str(), line.PathB().c_str());
    std::fflush(stdout);
    char buf[64];
    while (::read(0, buf, sizeof buf) > 0) {
    }
    std::fprintf(stderr, "A->B %lld bytes, %lld flipped, %lld dropped; B->A %lld bytes, %lld flipped, %lld dropped\n",
                 line.Carried(0), line.Flipped(0), line.Dropped(0), line.Carried(1), line.Flipped(1),
                 line.Dropped(1));
    return 0;
}
