// Building tap event streams for the tests.
#include "GifTestStreams.h"

#include <cstdio>
#include <cstring>

namespace yax::gif::test {

TapElement Hello(uint32_t terminal)
{
    TapHello hello{};
    hello.Terminal = terminal;
    std::strcpy(hello.Product, "YAX");
    std::strcpy(hello.Version, "1.32");
    TapElement e;
    e.Code = kTapHello;
    e.Bytes.resize(sizeof hello);
    std::memcpy(e.Bytes.data(), &hello, sizeof hello);
    e.Length = sizeof hello;
    return e;
}

TapElement OpenWrite(const std::string& path, long size)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%07ld", size);
    TapElement e;
    e.Code = kTapOpenWrite;
    e.Bytes.assign(path.begin(), path.end());
    e.Bytes.push_back(0);
    e.Bytes.insert(e.Bytes.end(), digits, digits + std::strlen(digits));
    e.Bytes.push_back(0);
    e.Length = static_cast<int64_t>(e.Bytes.size());
    return e;
}

TapElement Data(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count)
{
    TapElement e;
    e.Code = kTapWrite;
    e.Bytes.assign(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + count));
    e.Length = static_cast<int64_t>(count);
    return e;
}

TapElement Bare(uint32_t code, int64_t length, int64_t value)
{
    TapElement e;
    e.Code = code;
    e.Length = length;
    e.Value = value;
    return e;
}

std::vector<TapElement> Download(const std::string& path, const std::vector<uint8_t>& file, std::size_t piece,
                                 uint32_t terminal)
{
    std::vector<TapElement> out{Hello(terminal), OpenWrite(path, static_cast<long>(file.size()))};
    for (std::size_t at = 0; at < file.size(); at += piece)
        out.push_back(Data(file, at, std::min(piece, file.size() - at)));
    out.push_back(Bare(kTapClose));
    return out;
}

std::vector<uint8_t> Record(const std::vector<TapElement>& elements)
{
    std::vector<uint8_t> out;
    for (const TapElement& e : elements) {
        const auto packet = PackElement(e);
        out.insert(out.end(), packet.begin(), packet.end());
    }
    return out;
}

} // namespace yax::gif::test
