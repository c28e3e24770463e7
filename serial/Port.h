// The serial port driver: the one device of the program, opened at start-up and
// polled on the main thread. Every operation does nothing while no port is open (a read
// finds no byte, counts are 0).
#pragma once

#include <cstdint>
#include <string>

namespace yax {

// Lamp bits of PortStatus.
constexpr uint32_t kLampCarrier = 0x01;
constexpr uint32_t kLampScript = 0x02;  // script running / Doorway mode
constexpr uint32_t kLampRd = 0x04;
constexpr uint32_t kLampSd = 0x08;
constexpr uint32_t kLampHostControl = 0x100; // the host drives the lamps

// Modem input bits of PortModemInput.
constexpr int kModemCts = 0x10;
constexpr int kModemDsr = 0x20;
constexpr int kModemRi = 0x40;
constexpr int kModemDcd = 0x80;

constexpr int kNoByte = 256;

// A transfer engine, a plug-in or an external program owns the line.
extern bool TransferActive;
// A transfer engine's own byte trace is running: the write trace of debug bit 0x20
// then stays silent unless bit 0x40 is set too.
extern bool TransferTraceActive;
extern uint32_t PortStatus;

// Opens Startup.DeviceName ("COMn", a /dev path or a name below /dev), or searches the
// serial devices when none is named. Shows the failure box itself; returns 0 or errno.
int PortOpen();

// The first line of the failure box when no device was named and none was found.
constexpr const char* kNoDeviceText = "YAX needs a serial device: `yax /dev/ttyUSB0`, or set YAXDEVICE";

// Switches the line to another device (a path, a name below /dev or "COMn"): the new one
// is opened first, and only when that works the current one is closed and the new one
// takes the line settings of the options and the title. A device that cannot be opened
// is reported and the current line stays. Returns 0 or errno.
int PortSwitch(const std::string& name);
// Writes back the line settings found at open, releases the lock and closes.
void PortClose();
bool PortIsOpen();
void PortApplySettings();
// "19200-8N1", "9600,7E1", "0-8N1" (keeps the rate), "38400" (only the rate).
void PortSetParams(const char* text);
// "%06d-%d%c%d" from the options, e.g. "002400-8N1".
std::string PortParamString();
void PortSuspend();
void PortResume();
// len -1 writes up to the terminating NUL. Returns 0 when the whole block went out,
// else an errno value: ENODEV without a port, ETIMEDOUT when the line took nothing for
// 2.5 s (flow control held it back).
int PortWrite(const void* buf, int len);
void PortPutByte(int ch);
// The next received byte, or kNoByte; never waits.
int PortGetByte();
// The bytes PortGetByte would deliver next, as one block, without taking them: a
// pushed-back byte, else what the receive buffer holds, refilled with one read when it
// is empty. Points data at them and returns how many (0: nothing waiting; the lamps
// then show that). PortTakeReceived takes the first n of them, as n calls of
// PortGetByte would, with the read trace; the lamp rules run once for each read.
int PortPeekReceived(const uint8_t*& data);
void PortTakeReceived(int n);
// Whether bytes already read from the line wait in the driver (pushed back or in the
// receive buffer): no readiness of the descriptor announces those.
bool PortBytesBuffered();
// The bytes read from the line so far (the serial report's count): the difference over
// a receive pass tells how much the line delivered in it.
uint64_t PortBytesRead();
// Bytes that PortGetByte would deliver now: pushed back, buffered and queued.
int PortInCount();
bool PortByteReady();
// Puts bytes in front of everything waiting, so that they are read next, in their order.
void PortUnget(const uint8_t* bytes, int n);
int PortGetByteWait(int tenths);
void PortSendBreak();
void PortSetDtr(bool on);
// 0x10 CTS, 0x20 DSR, 0x40 RI, 0x80 DCD; a line without modem-control lines (a
// pseudo-terminal) reports CTS, DSR and DCD, a line that is always ready.
int PortModemInput();
// Whether the open line has modem-control lines (a pseudo-terminal has none, so its
// carrier never changes).
bool PortHasModemLines();
bool CarrierPresent();
// While one of these lives, the modem-control lines are asked at most once every few
// milliseconds: the status line, the lamps, the ticks and the menus of one pass share
// the answer. On many USB adapters each question is a control transfer on the bus.
class ModemInputHold {
public:
    ModemInputHold();
    ~ModemInputHold();
    ModemInputHold(const ModemInputHold&) = delete;
    ModemInputHold& operator=(const ModemInputHold&) = delete;
};
// The lines of the serial report, empty without a port.
std::string SerialReportText();
// The line hung up (an adapter unplugged, the other end of a pseudo-terminal closed):
// the device is closed and is reopened when it comes back.
bool PortLineLost();
// The device whose line was lost, as it is reopened.
std::string PortReopenPath();
// Reopens the device after a loss (or closes and reopens an open one) with the same
// line settings. Returns 0 or the errno of the failed open; quiet leaves the failure
// unreported (the periodic retry).
int PortReopen(bool quiet);
// The once-a-second watch: notices a hang-up that no read or write has met yet (a
// TIOCMGET that fails), and reopens a lost line that has come back.
void PortWatchLine();
// The driver's open descriptor (-1 without a port). It is in non-blocking mode.
int PortFd();
// A second, blocking descriptor of the open line for a child program (the transfer
// shell); inheritable, the caller closes it once the child has started. -1 on failure.
int PortChildFd();

} // namespace yax
