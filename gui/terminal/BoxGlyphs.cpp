// Line and block geometry. Each arm of a box-drawing character runs from the cell's
// edge to where it meets the lines at right angles to it: through to the middle when
// the line goes on at the other side, to the nearer line of a double pair where it
// forms the inner side of a corner or a T, and to the farther one where it forms the
// outer side. A line has the same position and thickness in every character, so
// neighbouring cells join.
#include "gui/terminal/BoxGlyphs.h"

#include <algorithm>

namespace yax {

namespace {

struct BoxEntry {
    char32_t C;
    BoxArms Arms;  // up, down, left, right
};

constexpr BoxEntry kBoxes[] = {
    {0x2500, {0, 0, 1, 1}}, {0x2502, {1, 1, 0, 0}}, {0x250C, {0, 1, 0, 1}}, {0x2510, {0, 1, 1, 0}},
    {0x2514, {1, 0, 0, 1}}, {0x2518, {1, 0, 1, 0}}, {0x251C, {1, 1, 0, 1}}, {0x2524, {1, 1, 1, 0}},
    {0x252C, {0, 1, 1, 1}}, {0x2534, {1, 0, 1, 1}}, {0x253C, {1, 1, 1, 1}}, {0x2550, {0, 0, 2, 2}},
    {0x2551, {2, 2, 0, 0}}, {0x2552, {0, 1, 0, 2}}, {0x2553, {0, 2, 0, 1}}, {0x2554, {0, 2, 0, 2}},
    {0x2555, {0, 1, 2, 0}}, {0x2556, {0, 2, 1, 0}}, {0x2557, {0, 2, 2, 0}}, {0x2558, {1, 0, 0, 2}},
    {0x2559, {2, 0, 0, 1}}, {0x255A, {2, 0, 0, 2}}, {0x255B, {1, 0, 2, 0}}, {0x255C, {2, 0, 1, 0}},
    {0x255D, {2, 0, 2, 0}}, {0x255E, {1, 1, 0, 2}}, {0x255F, {2, 2, 0, 1}}, {0x2560, {2, 2, 0, 2}},
    {0x2561, {1, 1, 2, 0}}, {0x2562, {2, 2, 1, 0}}, {0x2563, {2, 2, 2, 0}}, {0x2564, {0, 1, 2, 2}},
    {0x2565, {0, 2, 1, 1}}, {0x2566, {0, 2, 2, 2}}, {0x2567, {1, 0, 2, 2}}, {0x2568, {2, 0, 1, 1}},
    {0x2569, {2, 0, 2, 2}}, {0x256A, {1, 1, 2, 2}}, {0x256B, {2, 2, 1, 1}}, {0x256C, {2, 2, 2, 2}},
};

// Where the lines lie across one axis: the single line, the two lines of a double pair
// and their thickness.
struct Lines {
    int Single, A, B, T;
};

Lines LinesAcross(int length, int thickness)
{
    const int gap = std::max(1, thickness / 2);
    const int pair = 2 * thickness + gap;
    Lines l;
    l.T = thickness;
    l.Single = (length - thickness) / 2;
    l.A = std::max(0, (length - pair) / 2);
    l.B = l.A + thickness + gap;
    return l;
}

enum class Reach { Through, Inner, Outer };

Reach DoubleReach(int same, int other, int opposite)
{
    if (same == 2)
        return Reach::Inner;
    if (other == 2 && !opposite)
        return Reach::Outer;
    return Reach::Through;
}

Reach SingleReach(int sideA, int sideB, int opposite)
{
    if ((sideA == 2 || sideB == 2) && !opposite)
        return sideA == 2 && sideB == 2 ? Reach::Inner : Reach::Outer;
    return Reach::Through;
}

// Start of an arm running toward the far edge, and end of one from the near edge,
// given the lines at right angles to it.
int StartAt(Reach r, const Lines& across)
{
    return r == Reach::Through ? across.Single : r == Reach::Inner ? across.B : across.A;
}
int EndAt(Reach r, const Lines& across)
{
    return (r == Reach::Through ? across.Single : r == Reach::Inner ? across.A : across.B) + across.T;
}

// One arm: its lines (one or a pair) with their reach. along is the axis the arm runs
// on, positive when it runs toward the far edge; sideA and sideB are the arms at right
// angles on the side of line A and of line B.
void AddArm(std::vector<GlyphRect>& out, bool horizontal, bool positive, int weight, int sideA,
            int sideB, int opposite, const Lines& ownLines, const Lines& crossLines, int length)
{
    struct Piece {
        int Offset;
        Reach R;
    };
    Piece pieces[2];
    int count = 0;
    if (weight == 1) {
        pieces[count++] = {ownLines.Single, SingleReach(sideA, sideB, opposite)};
    } else {
        pieces[count++] = {ownLines.A, DoubleReach(sideA, sideB, opposite)};
        pieces[count++] = {ownLines.B, DoubleReach(sideB, sideA, opposite)};
    }
    for (int i = 0; i < count; ++i) {
        int from = positive ? StartAt(pieces[i].R, crossLines) : 0;
        int to = positive ? length : EndAt(pieces[i].R, crossLines);
        if (horizontal)
            out.push_back({from, pieces[i].Offset, to - from, ownLines.T});
        else
            out.push_back({pieces[i].Offset, from, ownLines.T, to - from});
    }
}

} // namespace

BoxArms BoxArmsOf(char32_t c)
{
    for (const BoxEntry& e : kBoxes)
        if (e.C == c)
            return e.Arms;
    return {};
}

Shade ShadeOf(char32_t c)
{
    switch (c) {
    case 0x2591: return Shade::Light;
    case 0x2592: return Shade::Medium;
    case 0x2593: return Shade::Dark;
    default: return Shade::None;
    }
}

bool ShadePixel(Shade shade, int x, int y)
{
    // The VGA font's rows: light 22/88 hex, medium 55/AA, dark the light one inverted.
    const bool light = x % 4 == (y % 2 == 0 ? 2 : 0);
    switch (shade) {
    case Shade::Light: return light;
    case Shade::Medium: return (x + y) % 2 == 1;
    case Shade::Dark: return !light;
    case Shade::None: break;
    }
    return false;
}

bool IsGeometricGlyph(char32_t c)
{
    if (ShadeOf(c) != Shade::None)
        return true;
    switch (c) {
    case 0x2580: case 0x2584: case 0x2588: case 0x258C: case 0x2590: return true;
    default: break;
    }
    BoxArms a = BoxArmsOf(c);
    return a.Up || a.Down || a.Left || a.Right;
}

std::vector<GlyphRect> GlyphGeometry(char32_t c, int w, int h)
{
    switch (c) {
    case 0x2580: return {{0, 0, w, h / 2}};
    case 0x2584: return {{0, h / 2, w, h - h / 2}};
    case 0x2588: return {{0, 0, w, h}};
    case 0x258C: return {{0, 0, w / 2, h}};
    case 0x2590: return {{w / 2, 0, w - w / 2, h}};
    default: break;
    }
    const BoxArms a = BoxArmsOf(c);
    std::vector<GlyphRect> out;
    if (!a.Up && !a.Down && !a.Left && !a.Right)
        return out;
    // As on the VGA: vertical lines a quarter of the cell's width, horizontal lines one
    // sixteenth of its height, at least one pixel each.
    const Lines vertical = LinesAcross(w, std::max(1, (w + 2) / 5));
    const Lines horizontal = LinesAcross(h, std::max(1, (h + 4) / 16));
    if (a.Right)
        AddArm(out, true, true, a.Right, a.Up, a.Down, a.Left, horizontal, vertical, w);
    if (a.Left)
        AddArm(out, true, false, a.Left, a.Up, a.Down, a.Right, horizontal, vertical, w);
    if (a.Down)
        AddArm(out, false, true, a.Down, a.Left, a.Right, a.Up, vertical, horizontal, h);
    if (a.Up)
        AddArm(out, false, false, a.Up, a.Left, a.Right, a.Down, vertical, horizontal, h);
    return out;
}

} // namespace yax
