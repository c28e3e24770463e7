// The pages of the settings notebook in tab order: the "Jump to" command that opens
// each, its page dialog id (also its help panel), its title, and what confirming it
// asks of the caller.
#pragma once

#include <span>
#include <string>

namespace yax {

constexpr int kNotebookDialog = 20000;

enum class PageApply {
    All,          // apply line, screen and window settings and set OptionsModified
    ModifiedOnly, // only set OptionsModified
};

struct NotebookPage {
    int Command;
    int Dialog;
    const char* Title;
    bool PasswordGuarded;
    PageApply Apply;
};

std::span<const NotebookPage> NotebookPageTable();

// The page of a dialog id; nullptr when no page has it.
const NotebookPage* NotebookPageOfDialog(int dialogId);
// The page a command opens: Settings (8100) the first page, a "Jump to" item its page;
// nullptr for other commands.
const NotebookPage* NotebookPageOfCommand(int cmd);
// The tab position of a page dialog id; 0 (the Serial page) for 0 or an unknown id.
int NotebookPageIndex(int dialogId);

// The tab text: the text of the page's "Jump to" menu item, at most 40 characters.
std::string NotebookTabText(const NotebookPage& page);

} // namespace yax
