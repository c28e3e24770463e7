#include "transfer/engines/EngineBase.h"

#include "app/Platform.h"

#include <cstdarg>
#include <cstdio>

namespace yax {

namespace {

constexpr int kLineBytes = 256;

} // namespace

EngineSettings EngineSettings::FromArguments(const std::string& invocation, const std::string& flags, long baud)
{
    EngineSettings s;
    s.Baud = baud;
    s.Send = !invocation.empty() && invocation[0] == 's';
    if (invocation.size() >= 2 && (invocation[1] == 'z' || invocation[1] == 'b'))
        s.Zmodem = true;
    if (invocation.size() >= 2 && invocation[1] == 'b')
        s.YmodemOnly = true;
    for (std::size_t i = flags.empty() || flags[0] != '-' ? 0 : 1; i < flags.size(); ++i) {
        switch (flags[i]) {
        case 'k': s.Block1k = true; break;
        case 'v': s.Verbosity = 99; break;
        case 'C': s.ChopPads = true; break;
        case 'c': s.XmodemCrc = true; break;
        case '0': s.AlwaysDiscard = true; break;
        case 'g': s.Streaming = true; break;
        default: break;  // "b" is the only mode there is; unknown letters are ignored
        }
    }
    return s;
}

void EngineBase::Status(int id, ...)
{
    char line[kLineBytes];
    va_list ap;
    va_start(ap, id);
    std::vsnprintf(line, sizeof line, LoadMsg(id), ap);
    va_end(ap);
    m_host.Message(line);
}

void EngineBase::StatusText(const char* format, ...)
{
    char line[kLineBytes] = "\033e";
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line + 2, sizeof line - 2, format, ap);
    va_end(ap);
    m_host.Message(line);
}

void EngineBase::ReportErrorV(const char* format, va_list ap)
{
    if (m_errors != 0)
        Status(9670, m_errors);
    char line[kLineBytes] = "\033R";
    std::vsnprintf(line + 2, sizeof line - 2, format, ap);
    m_host.Message(line);
}

void EngineBase::ReportError(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    ReportErrorV(format, ap);
    va_end(ap);
}

void EngineBase::ReportErrorId(int id, ...)
{
    va_list ap;
    va_start(ap, id);
    ReportErrorV(LoadMsg(id), ap);
    va_end(ap);
}

void EngineBase::SendCancel()
{
    for (int i = 0; i < 10; ++i)
        m_host.SendLine(kCan);
    for (int i = 0; i < 10; ++i)
        m_host.SendLine(0x08);
}

void EngineBase::Debug(const char* format, ...)
{
    if (m_settings.Verbosity == 0)
        return;
    char line[kLineBytes];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    m_host.Message(line);
}

} // namespace yax
