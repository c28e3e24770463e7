// yax-tap-record: a transfer tap that writes down every event it receives, one line
// per event, so that the event stream of a transfer can be looked at (and checked by
// the tests). It takes the first free tap socket, says which on standard output and
// runs until it is sent SIGTERM or SIGINT.
//
// Lines: "hello PID PRODUCT VERSION", "open-read NAME SIZE", "open-write NAME SIZE",
// "write N HEX", "read N HEX", "getbyte VALUE", "seek OFFSET", "close", "event CODE N",
// and "connect" / "disconnect" around each connection of the terminal.
#include "taps/TapListen.h"

#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void Stop(int) { stopping = 1; }

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

std::string Describe(const yax::TapEventRecord& e)
{
    const auto& h = e.Header;
    switch (h.Code) {
    case yax::kTapHello: {
        if (e.Bytes.size() != sizeof(yax::TapHello))
            return "hello malformed";
        yax::TapHello hello;
        std::memcpy(&hello, e.Bytes.data(), sizeof hello);
        hello.Product[sizeof hello.Product - 1] = 0;
        hello.Version[sizeof hello.Version - 1] = 0;
        return "hello " + std::to_string(hello.Terminal) + " " + hello.Product + " " + hello.Version;
    }
    case yax::kTapOpenRead:
    case yax::kTapOpenWrite: {
        std::string name;
        long size = 0;
        if (!yax::ParseTapOpenRecord(e.Bytes, name, size))
            return "open malformed";
        return std::string(h.Code == yax::kTapOpenRead ? "open-read " : "open-write ") + name + " "
            + std::to_string(size);
    }
    case yax::kTapWrite: return "write " + std::to_string(h.Length) + " " + Hex(e.Bytes);
    case yax::kTapRead: return "read " + std::to_string(h.Length) + " " + Hex(e.Bytes);
    case yax::kTapGetByte: return "getbyte " + std::to_string(h.Value);
    case yax::kTapSeek: return "seek " + std::to_string(h.Length);
    case yax::kTapClose: return "close";
    default: return "event " + std::to_string(h.Code) + " " + std::to_string(h.Length);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::FILE* out = stdout;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = std::fopen(argv[++i], "w");
            if (!out) {
                std::fprintf(stderr, "yax-tap-record: %s: %s\n", argv[i], std::strerror(errno));
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: yax-tap-record [--out FILE]\n");
            return 2;
        }
    }
    struct sigaction action{};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    std::string error;
    yax::TapSocket socket = yax::TapListen(error);
    if (socket.Fd < 0) {
        std::fprintf(stderr, "yax-tap-record: %s\n", error.c_str());
        return 1;
    }
    std::printf("ready %c %s\n", 'A' + socket.Index, socket.Path.c_str());
    std::fflush(stdout);

    while (!stopping) {
        int connection = ::accept4(socket.Fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;   // interrupted by the signal, or a connection that went at once
        // A connection that brings no event (another tap looking whether this socket
        // is alive) is not written down.
        bool connected = false;
        yax::TapEventRecord event;
        while (yax::TapReadEvent(connection, event)) {
            if (!connected)
                std::fprintf(out, "connect\n");
            connected = true;
            std::fprintf(out, "%s\n", Describe(event).c_str());
            std::fflush(out);
        }
        if (connected) {
            std::fprintf(out, "disconnect\n");
            std::fflush(out);
        }
        ::close(connection);
    }
    yax::TapUnlisten(socket);
    if (out != stdout)
        std::fclose(out);
    return 0;
}
