// The options record: its defaults and the layout of the signature and the unit table.
#include "options/Options.h"
#include "options/OptionsFields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace yax {
namespace {

TEST(OptionsRecord, SignatureAfterReset)
{
    Options o;
    // The 0x55 fill means any byte the reset does not write stays nonzero, so the checks below
    // pass only on bytes the reset itself set.
    std::memset(&o, 0x55, sizeof o);
    OptionsReset(o);
    // The first 11 bytes are the text "YAX 1.32" followed by a zero, 0x1A and a zero. The loop
    // then requires every byte from index 11 through 27 to be zero.
    const unsigned char expected[11] = {'Y', 'A', 'X', ' ', '1', '.', '3', '2', 0, 0x1A, 0};
    EXPECT_EQ(0, std::memcmp(o.Signature, expected, sizeof expected));
    for (int i = 11; i < 28; ++i)
        EXPECT_EQ(0, o.Signature[i]) << "signature byte " << i;
}

TEST(OptionsRecord, ResetClearsEveryReservedByte)
{
    Options o;
    std::memset(&o, 0x55, sizeof o);
    OptionsReset(o);
    // Every byte no field claims is zero after a reset.
    std::vector<bool> claimed(kOptionsSize, false);
    // Marks each byte in [Offset, Offset + Size) of every field in the table. Bytes outside all of
    // these ranges count as reserved, and a reset must zero them.
    for (const auto& f : OptionFields())
        for (std::size_t i = 0; i < f.Size; ++i)
            claimed[f.Offset + i] = true;
    // The record is read as raw bytes, so gaps between fields are checked too, which a
    // field-by-field comparison would skip.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&o);
    for (std::size_t i = 0; i < kOptionsSize; ++i) {
        if (!claimed[i]) {
            EXPECT_EQ(0, bytes[i]) << "reserved byte " << i;
        }
    }
}

TEST(OptionsRecord, Defaults)
{
    Options o;
    OptionsReset(o);
    // Each value is compared as FieldValueText renders it: numbers appear bare and texts appear in
    // double quotes. So an empty text, such as UnitLength[6] or Password, is expected as the two
    // characters "" and not as an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"Baud", "2400"}, {"BreakTime", "250"}, {"DataBits", "8"}, {"StopBits", "1"},
        {"Parity", "0"}, {"RtsCts", "0"}, {"ValidCd", "1"}, {"DestructiveBs", "1"},
        {"Beep", "0"}, {"CaptureSizeK", "128"}, {"LogState", "2"}, {"SessionHeaders", "1"},
        {"LogAppend", "1"}, {"ColorBackground", "0"}, {"ColorForeground", "7"},
        {"ColorItalic", "14"}, {"ColorBlink", "9"}, {"Protocol", "3"}, {"XmodemBlock1k", "128"},
        {"AsciiCharDelay", "20"}, {"AutoTransfer", "1"}, {"Emulation", "1"},
        {"LogDiscardCtrl", "1"}, {"UnitLength[0]", "\"360\""}, {"UnitLength[1]", "\"720\""},
        {"UnitLength[2]", "\"60\""}, {"UnitLength[3]", "\"120\""}, {"UnitLength[4]", "\"21\""},
        {"UnitLength[5]", "\"42\""}, {"UnitLength[6]", "\"\""}, {"CostPerUnit", "\"23\""},
        {"SaveOnExit", "1"}, {"WarnHighSpeed", "1"}, {"ConfirmClear", "1"}, {"ConfirmExit", "1"},
        {"ConfirmHangup", "1"}, {"ConfirmDelete", "1"}, {"LogName", "\"Y_&m_&d.LOG\""},
        {"Password", "\"\""}, {"ModemInit", "\"ATZ\""}, {"DialPrefix", "\"ATDT\""},
        {"ModemEscape", "\"+++\""}, {"ModemHangup", "\"ATH\""}, {"InitOnLoad", "1"},
        {"DownloadPath", "\"DOWNLOAD\""}, {"UploadPath", "\"UPLOAD\""}, {"LogPath", "\"LOG\""},
        {"ScriptPath", "\"SCRIPT\""}, {"OptionsPath", "\"OPTIONS\""},
        {"CallLogFile", "\"CALLING.LOG\""}, {"ShellProgram", "\"CMD.EXE\""},
        {"EditorProgram", "\"E.EXE\""}, {"AsciiUploadPath", "\"UPLOAD\""},
        {"MailDownloadPath", "\"DOWNLOAD\""}, {"InitialHelp", "0"}, {"ToolbarVisible", "1"},
        {"StatusLine", "1"}, {"QuoteSmart", "1"}, {"QuoteLimit", "77"}, {"FontWidth", "8"},
        {"FontHeight", "16"}, {"LedMode", "2"}, {"BigCursor", "0"}, {"TopAfterTransfer", "0"},
    };
    for (const auto& [name, value] : cases) {
        const OptionField* f = FindOptionField(name);
        // ASSERT ends the test at the first name missing from the table, so *f below is never
        // null.
        ASSERT_NE(nullptr, f) << name;
        EXPECT_EQ(value, FieldValueText(o, *f)) << name;
    }
}

TEST(OptionsRecord, UnitLengthDoesNotOverwriteCostPerUnit)
{
    Options o;
    OptionsReset(o);
    // A unit length holds at most 4 characters; a longer text is cut, never spilled.
    SetText(o.UnitLength[0].Text, "12345");
    EXPECT_STREQ("1234", o.UnitLength[0].Text);
    // CostPerUnit still reads its default "23" after the five-character text was written to
    // UnitLength[0].
    EXPECT_STREQ("23", o.CostPerUnit());
    const OptionField* f = FindOptionField("UnitLength[0]");
    ASSERT_NE(nullptr, f);
    // SetText cuts "12345" to "1234", but SetFieldValue refuses the same text outright. It accepts
    // the four-character "9999", and CostPerUnit is still untouched afterwards.
    EXPECT_FALSE(SetFieldValue(o, *f, "12345"));
    EXPECT_TRUE(SetFieldValue(o, *f, "9999"));
    EXPECT_STREQ("23", o.CostPerUnit());
}

TEST(OptionsRecord, ColourNames)
{
    EXPECT_STREQ("Black", ColorName(0));
    EXPECT_STREQ("Gray", ColorName(7));
    EXPECT_STREQ("Dark Gray", ColorName(8));
    EXPECT_STREQ("White", ColorName(15));
    // Index 16 is past the last named colour and yields an empty name rather than failing.
    EXPECT_STREQ("", ColorName(16));
}

TEST(OptionsRecord, FieldTableCoversDistinctBytes)
{
    // No two named fields overlap and none runs past the record.
    std::vector<int> owner(kOptionsSize, -1);
    int index = 0;
    for (const auto& f : OptionFields()) {
        // The bound is checked with ASSERT first, so the byte loop below never indexes past the
        // end of owner.
        ASSERT_LE(f.Offset + f.Size, kOptionsSize) << f.Name;
        for (std::size_t i = 0; i < f.Size; ++i) {
            // owner starts at -1 everywhere, so a byte that already holds a field index is shared
            // by two fields.
            EXPECT_EQ(-1, owner[f.Offset + i]) << f.Name << " overlaps at " << f.Offset + i;
            owner[f.Offset + i] = index;
        }
        ++index;
    }
}

} // namespace
} // namespace yax
