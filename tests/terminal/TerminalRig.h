// A terminal on a memory client for the tests, with helpers that feed bytes whole or
// one at a time and read back rows, attributes and the cursor. ScreenCase is one row of
// the tables: bytes in, and the rows, cursor and replies expected.
#pragma once

#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/MemoryClient.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#define ESC "\x1b"
#define CSI "\x1b["

namespace yax::test {

struct TerminalRig {
    explicit TerminalRig(int rows = 5, int columns = 10) : Term(rows, columns, Client) {}

    // TermWrite of the whole text, or of each byte on its own.
    void Feed(const std::string& bytes, bool byteByByte = false);
    std::vector<std::string> Rows() const;
    std::string Row(int r) const { return Term.Screen().RowText(r); }
    uint8_t Attr(int r, int c) const { return Term.Screen().At(r, c).Attr; }
    int CursorRow() const { return Term.Screen().CursorRow(); }
    int CursorCol() const { return Term.Screen().CursorCol(); }
    const EmulatorState& State() const { return Term.Emu().State(); }

    MemoryClient Client;
    Terminal Term;
};

struct ScreenCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Rows;  // from the top, trailing blanks removed; rows not listed are blank
    int Row;
    int Col;
    std::string Sent = {};  // replies to the host
};

// Runs the case in the given emulation on a rows x columns screen, fed whole and then
// one byte at a time; the screen, cursor and replies must be the same both ways.
void CheckScreen(const ScreenCase& c, int emulation, int rows = 5, int columns = 10);

// Options at their defaults, for every terminal test.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override { OptionsReset(Opt); }
};

} // namespace yax::test
