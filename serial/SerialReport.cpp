// The serial report (Ctrl+Shift+F10): the line's status words in the layout the
// report has always had, each filled from what Linux tells about the line.
#include "serial/Port.h"

#include "serial/LineSettings.h"
#include "serial/ModemLines.h"
#include "serial/PortState.h"

#include <cstdio>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace yax {

namespace {

// Communication status: bit 0, transmission waits for CTS.
int ComStatus(int modemInput)
{
    int queued = 0;
    ioctl(ThePort.Fd, TIOCOUTQ, &queued);
    return queued > 0 && LineHasRtsCts(ThePort.Fd) && !(modemInput & kModemCts) ? 0x01 : 0;
}

// Transmit status: bit 1, bytes wait in the transmit queue; bit 2, the transmitter
// is still shifting a byte out.
int TransmitStatus()
{
    int queued = 0;
    ioctl(ThePort.Fd, TIOCOUTQ, &queued);
    unsigned int lsr = TIOCSER_TEMT;
    ioctl(ThePort.Fd, TIOCSERGETLSR, &lsr);
    return (queued > 0 ? 0x02 : 0) | (lsr & TIOCSER_TEMT ? 0 : 0x04);
}

// Modem output signals: bit 0 DTR, bit 1 RTS.
int ModemOutput()
{
    auto bits = TheModemLines().Signals(ThePort.Fd);
    if (!bits)
        return (ThePort.Dtr ? 0x01 : 0) | 0x02;
    return (*bits & TIOCM_DTR ? 0x01 : 0) | (*bits & TIOCM_RTS ? 0x02 : 0);
}

// Events since the last report: 0x01 received, 0x04 sent, 0x08 CTS, 0x10 DSR and
// 0x20 DCD changed, 0x40 break, 0x80 line error, 0x100 ring. Reading them clears them.
int ComEvents()
{
    const EventCounts now = CurrentEvents();
    const EventCounts& was = ThePort.Reported;
    int events = (now.Rx != was.Rx ? 0x01 : 0) | (now.Tx != was.Tx ? 0x04 : 0) | (now.Cts != was.Cts ? 0x08 : 0)
                 | (now.Dsr != was.Dsr ? 0x10 : 0) | (now.Dcd != was.Dcd ? 0x20 : 0)
                 | (now.Break != was.Break ? 0x40 : 0) | (now.Errors != was.Errors ? 0x80 : 0)
                 | (now.Ring != was.Ring ? 0x100 : 0);
    ThePort.Reported = now;
    return events;
}

} // namespace

EventCounts CurrentEvents()
{
    EventCounts now = ThePort.Counted;
    serial_icounter_struct ic {};
    if (ioctl(ThePort.Fd, TIOCGICOUNT, &ic) == 0) {
        now.Cts = ic.cts;
        now.Dsr = ic.dsr;
        now.Ring = ic.rng;
        now.Dcd = ic.dcd;
        now.Break = ic.brk;
        now.Errors = ic.frame + ic.overrun + ic.parity + ic.buf_overrun;
    }
    return now;
}

std::string SerialReportText()
{
    if (!PortIsOpen())
        return "";
    const int input = PortModemInput();
    char text[400];
    std::snprintf(text, sizeof text,
                  "\r\nSERIAL REPORT (DosDevIoctl ASYNC Functions 64h,65h,66h,67h,72h)\r\n"
                  " COMSTATUS:   %02X\r\n"
                  " XMITSTATUS:  %02X\r\n"
                  " MODEMOUTPUT: %02X\r\n"
                  " MODEMINPUT:  %02X\r\n"
                  " COMEVENTS:   %04X\r\n",
                  ComStatus(input), TransmitStatus(), ModemOutput(), input, ComEvents());
    return text;
}

} // namespace yax
