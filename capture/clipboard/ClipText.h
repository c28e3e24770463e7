// The three ways clipboard text goes to the host: unchanged, as one line (every line
// end becomes a blank), or quoted with "> " before each line, either line by line or
// re-wrapped into lines of at most QuoteLimit columns. The functions take the text in
// the screen's code page with CR LF line ends and return the bytes for the paced
// sender, which turns each line end into what the line wants.
#pragma once

#include <string>

namespace yax {

// Clipboard text with any line ends (LF, CR LF, CR) as CR LF.
std::string WithCrLf(const std::string& text);

// Send: the text, and a CR LF when it does not end with a line end.
std::string SendText(const std::string& text);
// Send without CRs: each line followed by one blank; nothing else at the end.
std::string SendTextNoCr(const std::string& text);
// Send Quoted, plain: "> " before each line; CR LF at the end when the text has none.
std::string QuotePlain(const std::string& text);
// Send Quoted, smart: the words re-wrapped into quoted lines; a word too long for a
// line of its own is broken over several.
std::string QuoteSmart(const std::string& text, int limit);

} // namespace yax
