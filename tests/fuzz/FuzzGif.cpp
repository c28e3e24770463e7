// libFuzzer target of the GIF viewer's decoder: the input is a GIF file delivered in
// data events of a size the first byte chooses, or (when its top bit is set) a
// recorded tap event stream. Afterwards the bitmap must be consistent with its header.
#include "taps/gif/GifDump.h"
#include "taps/gif/TapStream.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

class Pieces : public yax::gif::TapEventSource {
public:
    Pieces(const uint8_t* data, std::size_t size, std::size_t piece) : m_data(data), m_size(size), m_piece(piece) {}
    bool Next(yax::gif::TapElement& e) override
    {
        e = yax::gif::TapElement{};
        if (m_step == 0) {
            m_step = 1;
            e.Code = yax::kTapOpenWrite;
            e.Bytes = {'F', '.', 'G', 'I', 'F', 0, '0', 0};
            return true;
        }
        if (m_at < m_size) {
            const std::size_t n = std::min(m_piece, m_size - m_at);
            e.Code = yax::kTapWrite;
            e.Bytes.assign(m_data + m_at, m_data + m_at + n);
            m_at += n;
            return true;
        }
        if (m_step == 1) {
            m_step = 2;
            e.Code = yax::kTapClose;
            return true;
        }
        return false;
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_piece;
    std::size_t m_at = 0;
    int m_step = 0;
};

void Run(yax::gif::TapEventSource& events)
{
    using namespace yax::gif;
    HeadlessViewer viewer(events);
    const GifBitmap& bitmap = viewer.Bitmap;
    GifFileResult result;
    while (viewer.DecodeNext(result)) {
        Check(result.Errors >= 0);
        if (bitmap.Present()) {
            Check(bitmap.PaddedWidth() % 4 == 0);
            Check(bitmap.Header().Width == bitmap.PaddedWidth());
            Check(bitmap.Header().Height == bitmap.Height());
            Check(bitmap.Entries() >= 2 && bitmap.Entries() <= 256);
            viewer.Bitmap.ToGrey();
            viewer.Bitmap.RestoreColours();
        }
        if (!result.Fatal.empty())
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & 0x80) {
        yax::gif::RecordedEvents events(std::vector<uint8_t>(data, data + size));
        Run(events);
    } else {
        Pieces events(data, size, 1 + mode * 37u);
        Run(events);
    }
    return 0;
}
