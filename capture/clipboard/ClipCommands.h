// The Cliptext commands and the copy of a screen mark. The system clipboard holds plain
// UTF-8 text with the desktop's line ends (LF); the screen's bytes are turned into it
// through the screen's code page and back when the text goes to the host through the
// paced sender. Shift and Ctrl are read from the desktop as the commands run.
#pragma once

#include "capture/clipboard/ScreenMark.h"

namespace yax {

// Which of Shift and Ctrl are held; the terminal window installs the query (without
// one, neither is held).
struct HeldKeys {
    bool Shift = false;
    bool Ctrl = false;
};
void SetHeldKeysQuery(HeldKeys (*query)());
HeldKeys CurrentHeldKeys();

// Copies the mark on the program's terminal screen to the clipboard: appended to the
// text there with Ctrl, else in its place. A one-row stream mark goes to the host at
// once (Send without CRs) with Shift or AlwaysQuick, unless Ctrl is held. Returns
// whether anything was copied.
bool CopyScreenMark(MarkKind kind, CellPos anchor, CellPos end, HeldKeys keys);

// 8131 Send, 8132 Send without CRs, 8133 Send Quoted (smart with QuoteSmart or Shift).
// A text longer than a few lines shows the upload window with its Cancel while it goes
// out; Cancel, Esc in the terminal window and Exit stop it (SetAsciiAbort). A send asked
// for while another one runs is refused with the alarm beep.
void ClipSend(int cmd);
// The same for a text given (the X selection of a middle click) instead of the
// clipboard's.
void ClipSendText(int cmd, const std::string& text);

// The text of a mark on the program's terminal screen as the clipboard holds it.
std::string ScreenMarkText(MarkKind kind, CellPos anchor, CellPos end);
// 8134: the clipboard text in the editor; what the editor saved becomes the text.
void ClipEdit();
// 8135: the clipboard text to the printer of the Printer option.
void ClipPrint();

} // namespace yax
