// Writes the benchmark streams to files, so that other programs can be fed the same
// bytes: DIR/plain, DIR/ansi, DIR/region and DIR/short, each of the given size.
//   usage: bench_streams DIR [MEGABYTES]
#include "bench/terminal/Streams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_streams DIR [MEGABYTES]\n");
        return 2;
    }
    const long megabytes = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10;
    if (megabytes < 1 || megabytes > 1024) {
        std::fprintf(stderr, "bench_streams: the size must be 1 to 1024 MB\n");
        return 2;
    }
    for (const char* name : {"plain", "ansi", "region", "short"}) {
        const std::string bytes = yax::bench::NamedStream(name, static_cast<std::size_t>(megabytes) << 20);
        const std::string path = std::string(argv[1]) + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "bench_streams: %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "bench_streams: %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
