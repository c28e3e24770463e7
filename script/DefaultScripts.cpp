// The default scripts.
#include "script/DefaultScripts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace yax {

namespace {

// Every line starts with "#", so the interpreter's NotExecuted skips them all and the installed
// Startup script does nothing until a user edits it.
const char kStartup[] =
    "# Startup: YAX runs this script every time it starts (or the one named with /S:).\n"
    "# Put here what every session needs, for example:\n"
    "#   logging 1\n"
    "#   notify \"Good morning\"\n"
    "# Help, Script commands lists every command with an example.\n";

// Dialling and logging in, shared by XDIAL and QUEDIAL: reads the parameter text p.
const char kSession[] =
    "\n"
    "# Dial, wait for the connection, log in.\n"
    ":session\n"
    "seta tel \"%p%\" |TEL=\n"
    "compa \"%tel%\" with \"\"\n"
    "ifequ return\n"
    "seta log \"%p%\" |LOG=\n"
    "compa \"%log%\" with \"\"\n"
    "ifnequ logname %log%\n"
    "ifnequ logging 1\n"
    "timeout 90\n"
    "dial %tel%\n"
    "wait CONNECT\n"
    "ifbrk goto failed\n"
    "setn i 1\n"
    ":login\n"
    "seta w \"%p%\" |W%i%=\n"
    "compa \"%w%\" with \"\"\n"
    "ifequ return\n"
    "seta s \"%p%\" |S%i%=\n"
    "timeout 60\n"
    "wait \"%w%\"\n"
    "ifbrk goto failed\n"
    "send \"%s%\"\n"
    "inc i\n"
    "compn %i% with 10\n"
    "iflow goto login\n"
    "return\n"
    ":failed\n"
    "hangup\n"
    "notify \"No connection to %tel%\"\n"
    "return\n";

// XDIAL: the parameter text holds |BOX=name|LOG=file|W1=text|S1=text|...|TEL=number.
const char kXDial[] =
    "# XDIAL: dials the number of the parameter (|TEL=) and logs in: for each W<n>= field it\n"
    "# waits for that text and sends the S<n>= field after it (^M is a carriage return).\n"
    "seta p \"%lastline%\"\n"
    "call session\n"
    "exit\n"
    ;

// QUEDIAL: takes the first line of the dial queue, writes the others back, and calls it.
const char kQueDial[] =
    "# QUEDIAL: calls the next entry of the dial queue (DIALQUE, one line per entry:\n"
    "# BOX=|LOG=|EMU=|ZONE=|TEL=|PARM=|OPTS=|W1=|S1=...). The entry is taken off the queue;\n"
    "# Modem / Call Next runs this script again for the next one.\n"
    "openfile DIALQUE r\n"
    "compa \"%lastline%\" with ##OK##\n"
    "ifnequ exit\n"
    "getfile\n"
    "seta p \"|%lastline%\"\n"
    "compa \"%lastline%\" with ##EOF##\n"
    "ifequ goto done\n"
    "setn n 0\n"
    ":keep\n"
    "getfile\n"
    "compa \"%lastline%\" with ##EOF##\n"
    "ifequ goto rewrite\n"
    "inc n\n"
    "seta q%n% \"%lastline%\"\n"
    "compn %n% with 50\n"
    "iflow goto keep\n"
    ":rewrite\n"
    "closefile\n"
    "openfile DIALQUE w\n"
    "setn k 0\n"
    ":put\n"
    "compn %k% with %n%\n"
    "ifnlow goto call\n"
    "inc k\n"
    "seta ref %%q%k%%%\n"
    "putfile \"%ref%\"\n"
    "goto put\n"
    ":call\n"
    "closefile\n"
    "seta opts \"%p%\" |OPTS=\n"
    "compa \"%opts%\" with \"\"\n"
    "ifnequ loadopts %opts%\n"
    "seta emu \"%p%\" |EMU=\n"
    "setn e 0%emu%\n"
    "compn %e% with 0\n"
    "ifhigh setemu %e%\n"
    "seta zone \"%p%\" |ZONE=\n"
    "compa \"%zone%\" with \"\"\n"
    "ifnequ setunit %zone%\n"
    "seta parm \"%p%\" |PARM=\n"
    "compa \"%parm%\" with \"\"\n"
    "ifnequ baud %parm%\n"
    "call session\n"
    "exit\n"
    ":done\n"
    "closefile\n"
    "notify \"The dial queue is empty\"\n"
    "exit\n";

// Name is the file name written under the target directory and Text the whole script. XDIAL and
// QUEDIAL get kSession appended because call looks labels up only in the current script's own
// text; their main part ends in exit, so :session is reached only through call.
struct DefaultScript {
    const char* Name;
    std::string Text;
};
// Built at static initialisation, since the string concatenations are not constant expressions;
// the order here is the order in which the files are tried.
const DefaultScript kScripts[] = {{"Startup", kStartup},
                                  {"XDIAL", std::string(kXDial) + kSession},
                                  {"QUEDIAL", std::string(kQueDial) + kSession}};

// Creates the file only when it does not exist yet; returns the system's reason when
// that failed, "" otherwise.
std::string WriteNew(const std::string& path, const std::string& text)
{
    // O_EXCL makes the open fail with EEXIST when the file is already there, which counts as
    // success, so a user's own script is left untouched; any other failure returns strerror's
    // text.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return errno == EEXIST ? std::string() : std::strerror(errno);
    std::string reason;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        reason = std::strerror(errno);
    if (::close(fd) != 0 && reason.empty())
        reason = std::strerror(errno);
    // A short write or a failing close leaves a partial file behind; unlinking it lets a later
    // call create the script afresh instead of finding a truncated file and skipping it.
    if (!reason.empty())
        ::unlink(path.c_str());
    return reason;
}

} // namespace

// Tries every script even after one has failed and joins the failures with ", ", for example
// "<dir>/XDIAL: <reason>, <dir>/QUEDIAL: <reason>"; an empty result means each file was written or
// already existed.
std::string InstallDefaultScripts(const std::string& dir)
{
    std::string failed;
    for (const DefaultScript& s : kScripts)
        if (std::string reason = WriteNew(dir + "/" + s.Name, s.Text); !reason.empty())
            failed += std::string(failed.empty() ? "" : ", ") + dir + "/" + s.Name + ": " + reason;
    return failed;
}

} // namespace yax
