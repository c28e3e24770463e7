// The script interpreter: loading a script, the cooperative stepper that runs a bounded
// run of statements per activation (events Start, Matched, Timeout, Tick, Stop), the
// statement loop (reading, expansion, lookup, argument check, conditional commands),
// nesting of external scripts, the error report, and the automatic responses the
// receive path checks. It runs on the main thread; waits and delays end an activation
// and the dispatcher's commands 8045, 8046 and 8048 resume it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace yax {

enum class ScriptEvent { Start, Matched, Timeout, Tick, Stop };

// 1 while a script is loaded.
extern int ScriptRunning;
// The statement trace: >0 on the screen and in the capture, <0 only in the capture.
extern int32_t DebugLevel;

// Commands of the program a script runs (logging, clearing the capture, loading
// options, the timer, the end of the program); the dispatcher installs itself.
using ScriptCommandRunner = int (*)(int cmd, int arg, const std::optional<std::string>& ptr);
void SetScriptCommandRunner(ScriptCommandRunner runner);

// Command 8044: with no path the user picks one in ScriptPath. Starts the script
// (after the caller's ScriptCheck). Returns whether it started.
bool RunScript(const std::optional<std::string>& path);
// Delivers an event to the running script.
void ScriptStep(ScriptEvent event);
// The three-line error report with bells.
void ScriptError(const std::string& message);

// The receive path's check of the automatic responses (only while a script runs).
void CheckResponses(const char* line, int length);
// Connects the interpreter to the receive path of the program's terminal.
void ConnectScriptToReceive();

} // namespace yax
