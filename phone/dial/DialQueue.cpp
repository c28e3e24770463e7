// The texts handed to the dialling scripts.
#include "phone/dial/DialQueue.h"

#include "phone/book/PhoneBook.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace yax {

std::string NumberLogin(const std::string& src)
{
    std::string out;
    int wDigit = 0;
    int lastW = 0;
    bool fieldStart = true;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (fieldStart && (c == ' ' || c == '\t'))
            continue;
        if (fieldStart && i + 1 < src.size() && src[i + 1] == '=') {
            if (c == 'W' || c == 'w') {
                lastW = ++wDigit;
                // Digits past 9 run on through the character set, as a script reads
                // one character after the letter.
                out += 'W';
                out += static_cast<char>('0' + lastW);
                out += '=';
                ++i;
                fieldStart = false;
                continue;
            }
            if (c == 'S' || c == 's') {
                out += 'S';
                out += static_cast<char>('0' + lastW);
                out += '=';
                ++i;
                fieldStart = false;
                continue;
            }
        }
        out += c;
        fieldStart = c == '|';
    }
    return out;
}

std::string EntryScriptParams(const PhoneEntry& e)
{
    return "|BOX=" + EntryDisplayName(e) + "|LOG=" + FieldText(e.LogFile) + "|"
           + NumberLogin(FieldText(e.AutoLogin));
}

std::string DialQueueLine(const PhoneEntry& e)
{
    const int emulation = e.Emulation >= 0 && e.Emulation <= 3 ? e.Emulation : 0;
    const char zone = static_cast<char>('a' + (e.Zone >= 0 && e.Zone <= 3 ? e.Zone : 0));
    return "BOX=" + EntryDisplayName(e) + "|LOG=" + FieldText(e.LogFile) + "|EMU="
           + std::to_string(emulation) + "|ZONE=" + zone + "|TEL=" + FieldText(e.Number)
           + "|PARM=" + FieldText(e.SerialParams) + "|OPTS=" + FieldText(e.OptionFile) + "|"
           + NumberLogin(FieldText(e.AutoLogin)) + "\r\n";
}

int WriteDialQueue(const std::string& path, const std::vector<const PhoneEntry*>& entries)
{
    std::string text;
    for (const PhoneEntry* e : entries)
        if (e->Action != kActionScript)
            text += DialQueueLine(*e);
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

} // namespace yax
