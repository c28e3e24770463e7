// libFuzzer target of the script reader: any bytes as a script text are read into
// statements, each statement is expanded with a few variables defined (the first byte
// chooses the meta and quote characters and maxscan), and its arguments are split and
// caret-decoded. Every statement, expansion and argument must stay within its limits.
#include "script/ScriptText.h"
#include "script/ScriptVariables.h"

#include <cstdlib>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax;
    if (size < 1)
        return 0;
    const char meta = "%!$#"[data[0] & 3];
    const char quote = "'`\"\0"[data[0] >> 2 & 3];
    const int maxscan = data[0] >> 4;
    std::string text = PrepareScriptText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    VariableStore vars;
    auto set = [&](const char* name, const std::string& value) {
        std::string ref = std::string(name);
        if (ScriptVariable* v = vars.Find(ref, meta, LookupMode::Create)) {
            v->Kind = 'a';
            v->Text = value;
        }
    };
    set("a", std::string(1, meta) + "b" + meta);
    set("b", std::string(1, meta) + "a" + meta);
    set("long", std::string(kValueMax, 'x'));
    SystemValues sys{meta, 0, 0, [] { return std::string("%a% from the line"); }};

    std::size_t pos = 0;
    std::string statement;
    while (pos < text.size()) {
        std::size_t before = pos;
        ReadStatement(text, pos, quote, statement);
        Check(pos > before);
        Check(statement.size() <= kStatementMax);
        ExpandText expanded = ToExpandText(statement);
        for (int pass = 0; pass < maxscan; ++pass) {
            std::optional<bool> substituted = ExpandPass(expanded, vars, sys);
            if (!substituted || !*substituted)
                break;
            Check(expanded.size() <= kExpandedMax);
        }
        std::string done = FromExpandText(expanded, meta);
        ScriptArgs args = SplitArgs(done, quote);
        Check(args.Text.size() <= static_cast<std::size_t>(kMaxArgs));
        for (std::string& arg : args.Text) {
            std::size_t n = arg.size();
            Check(DecodeCaret(arg) <= n);
        }
    }
    return 0;
}
