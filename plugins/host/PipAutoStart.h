// The automatic start of a plug-in transfer when the remote side sends one of the
// plug-ins' trigger texts.
#pragma once

namespace yax {

// Called with the line tail after each received character other than CR and LF. Runs
// the transfer of the first plug-in (in table order, upload trigger before download
// trigger) whose trigger ends the line and returns the trigger's length, so that the
// receive dispatch takes it back from the screen; 0 when none matched. Pattern bytes:
// 0xFF matches any byte, 0xFE a NUL. Does nothing while it is running already.
int PipAutoStart(const char* line, int length);

// Sets the hook and its watch (the first bytes of all triggers) in the receive
// dispatch when plug-ins are loaded; called again when triggers may have changed.
void PipInstallAutoStart();
void PipRemoveAutoStart();

} // namespace yax
