// Message boxes, questions, prompts, the transient status popup, the password check
// and the file dialogs. They restore and activate the main window before asking, and
// in unattended mode show nothing and take the default answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace yax {

constexpr const char* kBoxTitle = "YAX ";

void MsgInfo(const std::string& text);
void MsgWarn(const std::string& text);
void MsgError(const std::string& text);
bool AskYesNo(const char* title, const std::string& text);
// Returns the label of the button pressed, or nothing; an empty label hides its button.
std::optional<std::string> AskChoice(const std::string& text, const std::string& a,
                                     const std::string& b, const std::string& c);
std::optional<std::string> Prompt(const std::string& text, const std::string& initial, bool hidden);
// code: low nibble hundreds of ms, high nibble seconds; 0 stands for 0x25.
void StatusPopup(const std::string& text, int code);
int PopupMilliseconds(int code);
// The popup for a file that could not be opened: "Can't open file", the file and the
// system's reason.
void ReportCantOpen(const std::string& path, int error);
bool CheckPassword();

// The initial name of a file dialog: start as given when absolute, else below the
// current directory; a directory gets "/*".
std::string FileDialogStart(const std::string& start);
std::optional<std::string> FileOpenDialog(const std::string& title, const std::string& start);
std::optional<std::string> FileSaveDialog(const std::string& title, const std::string& start);
std::optional<std::vector<std::string>> FileMultiDialog(const std::string& title,
                                                        const std::string& start);

} // namespace yax
