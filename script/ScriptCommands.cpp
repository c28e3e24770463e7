// The keyword table.
#include "script/ScriptCommands.h"

#include <iterator>

namespace yax {

namespace {

// Serves as the upper bound of the conditional keywords, which take zero up to this many
// arguments, so the table itself puts no practical cap on them.
constexpr int kAny = 99;
using A = ScriptAction;

// Entries are matched in this order and the first exact match wins. Aliases map to the same
// action: endscript and exit, captclr and clrcapt, loadprefs and loadopts. MinArgs and MaxArgs
// bound the argument count, e.g. seta accepts 2, 3 or 4 arguments.
constexpr ScriptKeyword kTable[] = {
    {"delay", A::Delay, 0, 1},       {"wait", A::Wait, 0, 1},          {"waitline", A::WaitLine, 0, 0},
    {"timeout", A::Timeout, 1, 1},   {"respond", A::Respond, 2, 2},    {"ifbrk", A::IfBrk, 0, kAny},
    {"ifnbrk", A::IfNBrk, 0, kAny},  {"send", A::Send, 1, 1},          {"sendbrk", A::SendBrk, 0, 0},
    {"sendkey", A::SendKey, 1, 1},   {"write", A::Write, 1, 1},        {"writeln", A::WriteLn, 0, 1},
    {"cls", A::Cls, 0, 0},           {"beep", A::Beep, 0, 1},          {"notify", A::Notify, 1, 1},
    {"debug", A::Debug, 1, 1},       {"seta", A::SetA, 2, 4},          {"setn", A::SetN, 2, 2},
    {"kill", A::Kill, 1, 1},         {"inc", A::Inc, 1, 1},            {"dec", A::Dec, 1, 1},
    {"add", A::Add, 2, 2},           {"sub", A::Sub, 2, 2},            {"mul", A::Mul, 2, 2},
    {"div", A::Div, 2, 2},           {"mod", A::Mod, 2, 2},            {"ltrim", A::LTrim, 1, 1},
    {"rtrim", A::RTrim, 1, 1},       {"upper", A::Upper, 1, 1},        {"lower", A::Lower, 1, 1},
    {"meta", A::Meta, 1, 1},         {"quote", A::Quote, 1, 1},        {"maxscan", A::MaxScan, 1, 1},
    {"getenv", A::GetEnv, 1, 1},     {"compa", A::CompA, 3, 3},        {"compn", A::CompN, 3, 3},
    {"exact", A::Exact, 1, 1},       {"iflow", A::IfLow, 0, kAny},     {"ifequ", A::IfEqu, 0, kAny},
    {"ifhigh", A::IfHigh, 0, kAny},  {"ifnlow", A::IfNLow, 0, kAny},   {"ifnequ", A::IfNEqu, 0, kAny},
    {"ifnhigh", A::IfNHigh, 0, kAny},{"ifin", A::IfIn, 0, kAny},       {"ifnin", A::IfNIn, 0, kAny},
    {"goto", A::Goto, 1, 1},         {"call", A::Call, 1, 1},          {"return", A::Return, 0, 0},
    {"exit", A::Exit, 0, 0},         {"endscript", A::Exit, 0, 0},     {"extern", A::Extern, 1, 2},
    {"control", A::Control, 1, 1},   {"ask", A::Ask, 0, 1},            {"request", A::Request, 2, 4},
    {"getfilename", A::GetFileName, 1, 1}, {"shell", A::Shell, 1, 1},  {"openfile", A::OpenFile, 2, 2},
    {"getfile", A::GetFile, 0, 0},   {"putfile", A::PutFile, 1, 1},    {"closefile", A::CloseFile, 0, 0},
    {"dial", A::Dial, 0, 1},         {"redial", A::Redial, 0, 0},      {"hangup", A::Hangup, 0, 0},
    {"baud", A::Baud, 1, 1},         {"logging", A::Logging, 1, 1},    {"logname", A::LogName, 1, 1},
    {"clrcapt", A::ClrCapt, 0, 0},   {"captclr", A::ClrCapt, 0, 0},    {"loadopts", A::LoadOpts, 0, 1},
    {"loadprefs", A::LoadOpts, 0, 1},{"restimer", A::ResTimer, 0, 0},  {"settimer", A::SetTimer, 1, 1},
    {"setunit", A::SetUnit, 1, 1},   {"setemu", A::SetEmu, 1, 1},      {"upload", A::Upload, 2, 2},
    {"download", A::Download, 2, 2}, {"endyax", A::EndYax, 0, 0},
};
// Adding or removing an entry without updating this count stops the build, so the stated size of
// the language stays in step with the table.
static_assert(std::size(kTable) == 77, "the language has 77 keywords");

} // namespace

// Points at the static array, so the pointer stays valid for the life of the program; pair it with
// ScriptKeywordCount for bounds.
const ScriptKeyword* ScriptKeywords() { return kTable; }
int ScriptKeywordCount() { return static_cast<int>(std::size(kTable)); }

// Linear, case-sensitive scan, so the caller must lower-case the word first ("Exit" is not found).
// The index returned is the table position: "exit" gives 48 and "endscript" gives 49, both with
// the Exit action.
int LookupKeyword(std::string_view word)
{
    for (int i = 0; i < ScriptKeywordCount(); ++i)
        if (word == kTable[i].Keyword)
            return i;
    // Unknown words, including an empty word, end here.
    return -1;
}

} // namespace yax
