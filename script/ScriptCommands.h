// The script language's keywords: each with its action and the number of arguments it
// takes ("any": no limit). Several keywords may share an action (aliases).
#pragma once

#include <string_view>

namespace yax {

enum class ScriptAction {
    Delay, Wait, WaitLine, Timeout, Respond, IfBrk, IfNBrk,
    Send, SendBrk, SendKey, Write, WriteLn, Cls, Beep, Notify, Debug,
    SetA, SetN, Kill, Inc, Dec, Add, Sub, Mul, Div, Mod, LTrim, RTrim, Upper, Lower, Meta, Quote, MaxScan, GetEnv,
    CompA, CompN, Exact, IfLow, IfEqu, IfHigh, IfNLow, IfNEqu, IfNHigh, IfIn, IfNIn,
    Goto, Call, Return, Exit, Extern, Control,
    Ask, Request, GetFileName, Shell, OpenFile, GetFile, PutFile, CloseFile,
    Dial, Redial, Hangup, Baud, Logging, LogName, ClrCapt, LoadOpts, ResTimer, SetTimer, SetUnit, SetEmu,
    Upload, Download, EndYax,
};

struct ScriptKeyword {
    const char* Keyword;
    ScriptAction Action;
    int MinArgs;
    int MaxArgs;
};

// The keyword table, in lookup order; Count() entries.
const ScriptKeyword* ScriptKeywords();
int ScriptKeywordCount();
// The entry of a lower-case word, or -1.
int LookupKeyword(std::string_view word);

} // namespace yax
