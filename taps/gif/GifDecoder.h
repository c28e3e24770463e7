// The GIF decoder of the viewer: reads one file's bytes as they arrive (GIF87a and
// GIF89a, LZW image data), builds the bitmap when the image descriptor comes and fills
// its rows as the codes are decoded, so a picture shows while it is still being received.
// Extensions are skipped; a second image in a file replaces the first.
#pragma once

#include "taps/gif/GifBitmap.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace yax::gif {

// Menu ids that are also the stored palette and refresh modes.
enum : int {
    kTruePalette = 258,
    kPmPalette = 259,
    kMonoPalette = 260,
    kRefreshFast = 301,
    kRefreshNormal = 304,
    kRefreshSlow = 308,
};

// The bytes of the current file: 0..255, or -1 once its data is over.
class GifByteSource {
public:
    virtual ~GifByteSource() = default;
    virtual int TapGetByte() = 0;
};

// What the decoder asks of the window. Called on the decoder's thread.
class GifViewerHooks {
public:
    virtual ~GifViewerHooks() = default;
    // A new picture was built: show the window at its size with its title.
    virtual void PictureBuilt(const std::string& /*title*/, unsigned /*width*/, unsigned /*height*/) {}
    // Rows arrived (at the chosen rate) or the file is done: draw again.
    virtual void Repaint() {}
    // The palette mode "True Palette" applies to the new picture.
    virtual void RealizeTruePalette() {}
};

// State the window and the decoder share besides the bitmap.
struct GifViewState {
    std::atomic<int> PaletteMode{kPmPalette};
    std::atomic<int> RefreshMode{kRefreshNormal};
    // Data events consumed since the last repaint; the window sets it high to force one.
    std::atomic<int> EventsConsumed{0};
};

// The outcome of one file.
struct GifFileResult {
    bool IsGif = false;
    bool Picture = false;      // a bitmap was built
    std::string Title;         // "%s.GIF %ux%ux%u" of the last picture
    int Errors = 0;            // codes beyond the next free table slot
    std::string Fatal;         // the text of the error that ends the program, empty if none
};

class GifDecoder {
public:
    // LzwDecode results besides 0.
    static constexpr int kBadCodeSize = -20;
    static constexpr int kOutOfMemory = -10;

    GifDecoder(GifBitmap& bitmap, GifViewState& state, GifByteSource& source, GifViewerHooks& hooks)
        : m_bitmap(bitmap), m_state(state), m_source(source), m_hooks(hooks) {}

    // Decodes the file whose name part (no directory, no extension) is fileName, up to
    // its trailer or the end of its data. The bitmap keeps the last picture.
    GifFileResult DecodeFile(const std::string& fileName);

    // The text for an LzwDecode result.
    static const char* LzwErrorText(int result);

    // The steps, public for the tests.
    bool ReadGifHeader();            // false: not a GIF or cut short, or a fatal error
    bool ReadImage();                // false: cut short or a fatal error
    int LzwDecode(unsigned width);   // 0 or one of the results above
    void PutRow(const uint8_t* pixels, unsigned count);
    void BuildRowTable(unsigned height, unsigned top, bool interlaced);
    const std::vector<uint32_t>& RowTable() const { return m_rowTable; }
    int ErrorCount() const { return m_errors; }

private:
    int Byte() { return m_source.TapGetByte(); }
    bool ReadBytes(uint8_t* into, std::size_t count);
    bool SkipSubBlocks();
    bool SetPalette(const uint8_t* rgb, unsigned bits, unsigned width, unsigned height);
    void Fatal(const char* text) { m_result.Fatal = text; }

    GifBitmap& m_bitmap;
    GifViewState& m_state;
    GifByteSource& m_source;
    GifViewerHooks& m_hooks;

    GifFileResult m_result;
    std::string m_fileName;
    bool m_ended = false;          // the file's data ran out
    unsigned m_screenWidth = 0;
    unsigned m_screenHeight = 0;
    unsigned m_colourCount = 0;
    unsigned m_background = 0;
    bool m_hasGlobal = false;
    unsigned m_globalBits = 0;
    std::vector<uint8_t> m_global;
    std::vector<uint32_t> m_rowTable;
    unsigned m_imageHeight = 0;
    std::size_t m_rowsDone = 0;
    int m_errors = 0;
};

} // namespace yax::gif
