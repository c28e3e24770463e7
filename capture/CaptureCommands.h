// The Capture and Logfile menu commands (8014-8023), as the command dispatcher runs
// them.
#pragma once

namespace yax {

void CommandLogOpen();          // 8014
void CommandLogClose();         // 8015
void CommandLogToggle();        // 8016, Alt+L
void CommandLogSetName();       // 8017
void CommandLogDefaultName();   // 8020

// 8018 asks first when ConfirmClear is set; 8019 does not ask.
void CommandCaptureClear(bool mayAsk);
void CommandCaptureLoad();      // 8021
void CommandCapturePrint();     // 8022
void CommandCaptureEdit();      // 8023

} // namespace yax
