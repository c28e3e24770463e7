// The test rig of the terminal tests.
#include "TerminalRig.h"

namespace yax::test {

// In the byte-by-byte mode, Write is called once per byte. This lets tests check that parser state
// carries over between calls.
void TerminalRig::Feed(const std::string& bytes, bool byteByByte)
{
    if (!byteByByte) {
        Term.Write(bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    for (char c : bytes)
        Term.Write(&c, 1);
}

// Returns the text of every screen row, top to bottom, as the screen's RowText gives it.
std::vector<std::string> TerminalRig::Rows() const
{
    std::vector<std::string> rows;
    for (int r = 0; r < Term.Screen().Rows(); ++r)
        rows.push_back(Row(r));
    return rows;
}

void CheckScreen(const ScreenCase& c, int emulation, int rows, int columns)
{
    // Each pass sets the emulation and builds a fresh rig, so both passes start from the same
    // state. The expected rows are padded with blanks to the screen height.
    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + (byteByByte ? " (byte by byte)" : " (whole)"));
        Opt.Emulation = emulation;
        TerminalRig rig(rows, columns);
        rig.Feed(c.Input, byteByByte);
        std::vector<std::string> expected = c.Rows;
        expected.resize(rows);
        EXPECT_EQ(rig.Rows(), expected);
        EXPECT_EQ(rig.CursorRow(), c.Row);
        EXPECT_EQ(rig.CursorCol(), c.Col);
        // The replies must match exactly. An empty Sent means the input may draw no reply at all.
        EXPECT_EQ(rig.Client.Sent, c.Sent);
    }
}

} // namespace yax::test
