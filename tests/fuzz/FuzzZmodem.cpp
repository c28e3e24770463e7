// libFuzzer target of the ZMODEM header and subpacket readers and of the receivers
// behind them: the input is what the line delivers. The first byte chooses the reader
// (header hunt and subpacket, the whole ZMODEM receive, the XMODEM/YMODEM receive) and
// the escape-all mode; the reader must end (the line falls silent at the end of the
// input) without reading past its buffers.
#include "tests/engines/MemoryHost.h"
#include "transfer/engines/BatchReceiver.h"
#include "transfer/engines/ZmodemFrames.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    test::MemoryHost host;
    host.Input.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (mode % 3) {
        case 0: {
            EngineBase engine(host, EngineSettings{});
            ZFrames frames(engine);
            frames.EscapeAll = mode & 0x10;
            ZHeader hdr{};
            uint8_t buf[1024];
            while (host.InputPos < host.Input.size()) {
                const int type = frames.zgethdr(hdr, true);
                if (type == kZTimeout)
                    break;
                const int end = frames.zrdata(buf, static_cast<int>(1 + (mode >> 4) * 64));
                if (end >= kGotOr && (frames.RxCount < 0 || frames.RxCount > 1024))
                    std::abort();
            }
            break;
        }
        case 1: {
            BatchReceiver receiver(host, EngineSettings::FromArguments("rz", "-b", 115200));
            receiver.ReceiveFiles("dl/");
            break;
        }
        case 2: {
            BatchReceiver receiver(host, EngineSettings::FromArguments(mode & 8 ? "rb" : "rx", "-bC", 115200));
            receiver.ReceiveFiles("f");
            break;
        }
        }
    } catch (const std::runtime_error&) {
        // The memory line stayed silent too long: a receiver still waiting at the end.
    }
    return 0;
}
