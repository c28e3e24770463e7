// The viewer's decoder against the tests' own GIF files, fed as tap event streams in
// large and tiny data events: the dump line (title, padded size, error count, fatal
// error, fingerprint) and the pixels must match the reference decode, and for sound
// files the pictures the files were made from.
#include "GifTestStreams.h"
#include "GifWriter.h"
#include "ReferenceDecode.h"

#include "taps/gif/GifDump.h"
#include "taps/gif/Sha256.h"

#include <gtest/gtest.h>

#include <sstream>

namespace yax::gif::test {
namespace {

struct DecodeCase {
    const char* Name;
    GifPicture Picture;
    std::size_t CutTo = 0;          // keep only this many bytes of the file (0: all)
    const char* Fatal = "";
    bool Faulty = false;            // codes beyond the free slot expected
};

GifPicture With(GifPicture p, void (*change)(GifPicture&))
{
    change(p);
    return p;
}

std::vector<DecodeCase> Cases()
{
    std::vector<DecodeCase> cases;
    cases.push_back({"plain", Pattern(16, 10, 256)});
    cases.push_back({"interlaced", With(Pattern(23, 37, 16), [](GifPicture& p) {
                         p.GlobalBits = 4;
                         p.Interlaced = true;
                     })});
    cases.push_back({"interlaced short", With(Pattern(7, 5, 4), [](GifPicture& p) {
                         p.GlobalBits = 2;
                         p.Interlaced = true;
                     })});
    cases.push_back({"639 wide", Pattern(639, 6, 256)});
    cases.push_back({"larger than the screen", Pattern(1000, 700, 256, 7)});
    cases.push_back({"local and global tables", With(Pattern(30, 20, 16), [](GifPicture& p) { p.LocalBits = 4; })});
    cases.push_back({"local table only", With(Pattern(30, 20, 8), [](GifPicture& p) {
                         p.GlobalBits = 0;
                         p.LocalBits = 3;
                         p.ColourResolution = 2;
                     })});
    cases.push_back({"one-bit table", With(Pattern(9, 9, 2), [](GifPicture& p) { p.GlobalBits = 1; })});
    cases.push_back({"no colour table", With(Pattern(8, 8, 2), [](GifPicture& p) { p.GlobalBits = 0; }), 0,
                     "No colormap present for image"});
    cases.push_back({"non-zero aspect byte", With(Pattern(8, 8, 2), [](GifPicture& p) { p.Aspect = 49; }), 0,
                     "Screen descriptor is invalid"});
    cases.push_back({"code size 1", With(Pattern(8, 8, 2), [](GifPicture& p) { p.MinCodeSize = 1; }), 0,
                     "Bad Code Size"});
    cases.push_back({"code size 10", With(Pattern(8, 8, 2), [](GifPicture& p) { p.MinCodeSize = 10; }), 0,
                     "Bad Code Size"});
    cases.push_back({"codes beyond the free slot", With(Pattern(4, 2, 4), [](GifPicture& p) {
                         p.GlobalBits = 2;
                         p.Codes = {4, 1, 2, 3, 11, 0, 14, 5};
                     }), 0, "", true});
    cases.push_back({"code beyond the free slot first", With(Pattern(4, 2, 4), [](GifPicture& p) {
                         p.GlobalBits = 2;
                         p.Codes = {7, 2, 3, 6, 15, 15, 5};
                     }), 0, "", true});
    cases.push_back({"truncated", Pattern(40, 30, 256, 3), 700});
    cases.push_back({"truncated in the colour table", Pattern(40, 30, 256), 100});
    cases.push_back({"interlaced truncated", With(Pattern(40, 64, 16, 4), [](GifPicture& p) {
                         p.GlobalBits = 4;
                         p.Interlaced = true;
                     }), 700});
    cases.push_back({"full table kept", With(Pattern(300, 200, 256, 11), [](GifPicture& p) {
                         p.ClearWhenFull = false;
                     })});
    cases.push_back({"full table cleared", Pattern(300, 200, 256, 12)});
    cases.push_back({"extensions and one-byte blocks", With(Pattern(12, 12, 256), [](GifPicture& p) {
                         p.Extensions = true;
                         p.BlockSize = 1;
                     })});
    cases.push_back({"top offset", With(Pattern(10, 10, 256), [](GifPicture& p) { p.Top = 3; })});
    cases.push_back({"more data than rows", With(Pattern(8, 8, 256), [](GifPicture& p) {
                         p.Pixels.resize(8 * 13, 5);
                     })});
    return cases;
}

struct Decoded {
    std::string Line;
    int Status = 0;
    GifFileResult Result;
    std::vector<uint8_t> TopDown;
};

Decoded Decode(const std::vector<uint8_t>& file, std::size_t piece)
{
    Decoded d;
    RecordedEvents events(Record(Download("/home/u/DOWNLOAD/PIC.GIF", file, piece)));
    HeadlessViewer viewer(events);
    EXPECT_TRUE(viewer.DecodeNext(d.Result));
    EXPECT_EQ(viewer.Name, "PIC");
    d.TopDown = viewer.Bitmap.TopDownIndices();
    if (d.Result.Picture || !d.Result.Fatal.empty())
        d.Line = DumpLine(d.Result, viewer.Bitmap);
    return d;
}

std::string ExpectedLine(const ReferencePicture& ref)
{
    if (!ref.Picture && ref.Fatal.empty())
        return "";
    std::string title = ref.Picture ? "PIC.GIF " + std::to_string(ref.PaddedWidth) + "x" + std::to_string(ref.Height)
                                          + "x" + std::to_string(ref.TableEntries)
                                    : "";
    return "title=\"" + title + "\" size=" + std::to_string(ref.PaddedWidth) + "x" + std::to_string(ref.Height)
           + " errors=" + std::to_string(ref.Errors) + " fatal=" + (ref.Fatal.empty() ? "none" : "\"" + ref.Fatal + "\"")
           + " sha256=" + Sha256::Hex(ref.TopDown.data(), ref.TopDown.size());
}

class GifDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GifDecodeTable, MatchesTheReferenceDecode)
{
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> file = WriteGif(c.Picture);
    if (c.CutTo)
        file.resize(c.CutTo);
    const ReferencePicture ref = ReferenceDecode(file);
    ASSERT_EQ(ref.Fatal, c.Fatal);
    EXPECT_EQ(ref.Errors > 0, c.Faulty);

    for (std::size_t piece : {std::size_t(1), std::size_t(1000), std::size_t(8192)}) {
        if (piece == 1 && file.size() > 50000)
            continue;
        SCOPED_TRACE(piece);
        const Decoded d = Decode(file, piece);
        EXPECT_EQ(d.Result.Fatal, c.Fatal);
        EXPECT_EQ(d.Line, ExpectedLine(ref));
        EXPECT_EQ(d.TopDown, ref.TopDown);
    }

    // A sound file shows exactly the picture it was made from.
    if (!c.CutTo && !*c.Fatal && !c.Faulty && c.Picture.Top == 0) {
        const unsigned padded = (c.Picture.Width + 3) / 4 * 4;
        std::vector<uint8_t> expected(std::size_t(padded) * c.Picture.Height, 0);
        for (unsigned r = 0; r < c.Picture.Height; ++r)
            for (unsigned x = 0; x < c.Picture.Width; ++x)
                expected[std::size_t(r) * padded + x] = c.Picture.Pixels[std::size_t(r) * c.Picture.Width + x];
        EXPECT_EQ(ref.TopDown, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GifDecodeTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string n = info.param.Name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(GifDecode, HandMadeCodesGiveTheDocumentedPixels)
{
    // clear, 1, 2, 3 (the codes are 4 bits wide from here), 11 (beyond the free slot
    // 8: "3" + its first pixel), 0, 14 (beyond 10: "0" + "0"), end.
    GifPicture p = Pattern(4, 2, 4);
    p.GlobalBits = 2;
    p.Codes = {4, 1, 2, 3, 11, 0, 14, 5};
    const Decoded d = Decode(WriteGif(p), 3);
    EXPECT_EQ(d.Result.Errors, 2);
    EXPECT_EQ(d.TopDown, (std::vector<uint8_t>{1, 2, 3, 3, 3, 0, 0, 0}));
    EXPECT_EQ(d.Result.Title, "PIC.GIF 4x2x4");
}

TEST(GifDecode, ASecondImageReplacesTheFirst)
{
    const auto first = WriteGif(Pattern(30, 20, 256, 1));
    const GifPicture second = Pattern(9, 7, 256, 2);
    const auto other = WriteGif(second);
    // The first file without its trailer, then the second one's image.
    std::vector<uint8_t> file(first.begin(), first.end() - 1);
    file.insert(file.end(), other.begin() + 13 + 3 * 256, other.end());
    const Decoded d = Decode(file, 100);
    EXPECT_EQ(d.Result.Title, "PIC.GIF 12x7x256");
    EXPECT_EQ(d.TopDown, ReferenceDecode(file).TopDown);
    EXPECT_EQ(d.TopDown[12 + 3], second.Pixels[9 + 3]);
}

TEST(GifDecode, SizesAndTitles)
{
    const Decoded wide = Decode(WriteGif(Pattern(639, 2, 256)), 512);
    EXPECT_EQ(wide.Result.Title, "PIC.GIF 640x2x256");
    GifPicture local = Pattern(5, 3, 8);
    local.GlobalBits = 0;
    local.LocalBits = 3;
    local.ColourResolution = 1;
    EXPECT_EQ(Decode(WriteGif(local), 64).Result.Title, "PIC.GIF 8x3x8");
}

TEST(GifDecode, InterlacedRowTable)
{
    GifBitmap bitmap;
    GifViewState state;
    RecordedEvents none({});
    TapFeed feed(none, state);
    GifViewerHooks hooks;
    GifDecoder decoder(bitmap, state, feed, hooks);
    decoder.BuildRowTable(20, 0, true);
    EXPECT_EQ(decoder.RowTable(), (std::vector<uint32_t>{0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13,
                                                         15, 17, 19}));
    decoder.BuildRowTable(4, 10, false);
    EXPECT_EQ(decoder.RowTable(), (std::vector<uint32_t>{10, 11, 12, 13}));
}

TEST(GifDecode, BitmapBlockIsBottomUpWithItsHeaderAndColours)
{
    GifPicture p = Pattern(5, 3, 4);
    p.GlobalBits = 2;
    RecordedEvents events(Record(Download("A.GIF", WriteGif(p), 100)));
    HeadlessViewer viewer(events);
    GifFileResult result;
    ASSERT_TRUE(viewer.DecodeNext(result));
    const GifBitmap& bitmap = viewer.Bitmap;
    const BitmapInfoHeader& h = bitmap.Header();
    EXPECT_EQ(h.Size, 64u);
    EXPECT_EQ(h.Width, 8u);
    EXPECT_EQ(h.Height, 3u);
    EXPECT_EQ(h.Planes, 1);
    EXPECT_EQ(h.BitCount, 8);
    // A global table makes 256 entries; those beyond the file's four are black.
    ASSERT_EQ(bitmap.Entries(), 256u);
    const auto rgb = TestColours(2);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(bitmap.Colours()[i].Red, rgb[3 * i]);
        EXPECT_EQ(bitmap.Colours()[i].Green, rgb[3 * i + 1]);
        EXPECT_EQ(bitmap.Colours()[i].Blue, rgb[3 * i + 2]);
    }
    EXPECT_EQ(bitmap.Colours()[200].Red + bitmap.Colours()[200].Green + bitmap.Colours()[200].Blue, 0);
    // The top row of the picture is the last row of the block; padding stays zero.
    for (unsigned x = 0; x < 5; ++x)
        EXPECT_EQ(bitmap.Row(2)[x], p.Pixels[x]);
    EXPECT_EQ(bitmap.Row(2)[5], 0);
    for (unsigned x = 0; x < 5; ++x)
        EXPECT_EQ(bitmap.Row(0)[x], p.Pixels[10 + x]);
}

TEST(GifDecode, GreyConversionAndBack)
{
    GifBitmap bitmap;
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    ASSERT_TRUE(bitmap.Build(rgb, 4, 4, 3, 1));
    bitmap.ToGrey();
    const uint8_t grey[] = {77, 150, 28, 18};   // 0.30 r + 0.59 g + 0.11 b, rounded
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bitmap.Colours()[i].Red, grey[i]);
        EXPECT_EQ(bitmap.Colours()[i].Green, grey[i]);
        EXPECT_EQ(bitmap.Colours()[i].Blue, grey[i]);
    }
    bitmap.RestoreColours();
    EXPECT_EQ(bitmap.Colours()[0].Red, 255);
    EXPECT_EQ(bitmap.Colours()[3].Blue, 30);
    EXPECT_EQ(bitmap.Colours()[3].Green, 20);
}

TEST(GifDecode, MonoModeMakesANewPictureGrey)
{
    RecordedEvents events(Record(Download("A.GIF", WriteGif(Pattern(4, 4, 256)), 100)));
    HeadlessViewer viewer(events);
    viewer.State.PaletteMode = kMonoPalette;
    GifFileResult result;
    ASSERT_TRUE(viewer.DecodeNext(result));
    GifBitmap& bitmap = viewer.Bitmap;
    for (unsigned i = 0; i < 256; ++i) {
        const BitmapColour c = bitmap.Colours()[i];
        EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << i;
    }
    bitmap.RestoreColours();
    EXPECT_EQ(bitmap.Colours()[1].Green, 254);
}

TEST(GifDecode, OversizedPictureIsRefused)
{
    GifPicture p = Pattern(4, 4, 4);
    std::vector<uint8_t> file = WriteGif(p);
    // Image descriptor: 65535 x 65535.
    const std::size_t image = 13 + 3 * 256;
    ASSERT_EQ(file[image], ',');
    for (int i : {5, 6, 7, 8})
        file[image + i] = 0xFF;
    const Decoded d = Decode(file, 4096);
    EXPECT_EQ(d.Result.Fatal, "Out of memory");
}

} // namespace
} // namespace yax::gif::test
