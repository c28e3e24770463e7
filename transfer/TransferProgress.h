// The progress window's model: the "File Transfer" window's fields, its five message
// lines and its slider, as the engines report their work. The texts are kept here so
// that they can be checked without a display; an installed TransferWindow shows them
// (the program's dialog, the command-line tool's standard error).
#pragma once

#include <array>
#include <string>

namespace yax {

// TransferProgress kinds.
constexpr int PROGRESS_RESET = 0;
constexpr int PROGRESS_NAME = 1;      // value: the name (see TransferProgressName)
constexpr int PROGRESS_SIZE = 2;      // value: the size, 0 unknown
constexpr int PROGRESS_POSITION = 3;  // value: bytes so far
constexpr int PROGRESS_DONE = 4;      // value: bytes of the file

// Control ids of the window's fields.
constexpr int kFieldName = 20680;
constexpr int kFieldSize = 20681;
constexpr int kFieldTransmitted = 20682;
constexpr int kFieldTime = 20683;
constexpr int kFieldSpeed = 20684;
constexpr int kSliderProgress = 20685;   // 0..50: the percentage halved
constexpr int kMessageLine0 = 20690;     // five lines 20690..20694
constexpr int kMessageLineCount = 5;

// What the window shows now.
struct TransferView {
    std::string Title;
    std::string Name, Size, Transmitted, Time, Speed;
    std::array<std::string, kMessageLineCount> Lines;
    int Slider = 0;
    bool Ending = false;   // the closing phase: OK shown, Cancel disabled
};
const TransferView& CurrentTransferView();

// How the view reaches the user.
class TransferWindow {
public:
    virtual ~TransferWindow() = default;
    virtual void Open(const std::string& title) = 0;
    // A field (kFieldName ... kFieldSpeed, kMessageLine0 + i) changed.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void SetSlider(int position) = 0;
    // The closing phase: OK shown with the focus, Cancel disabled, the status line
    // already says "Select OK (or wait 3 sec.)". Returns when the user pressed OK (or
    // closed the window of an aborted transfer) or after ms milliseconds.
    virtual void WaitForEnd(int ms) = 0;
    virtual void Close() = 0;
    // The summary line of a finished file (also written to the terminal screen).
    virtual void FileDone(const std::string& line) { (void)line; }
    // Whether the closing alarm reaches anyone: a window without sound (a command-line
    // tool's report) ends without the alarm's pauses.
    virtual bool Audible() const { return true; }
};
void InstallTransferWindow(TransferWindow* window);

// Opens the window: "*UPLOAD" or "*DOWNLOAD" make a protocol transfer's window (title
// "UPLOAD ZModem", abortable); any other first character makes a window titled by the
// rest that Cancel cannot stop.
void TransferWindowOpen(const char* titleArgument);
// The closing phase, then the window goes.
void TransferWindowClose();

// Messages of the engines. The first two characters of the format classify it: ESC 'e'
// a status line, ESC 'R' an error (counted), no ESC a debug line shown only when
// verbose. printf rules; at most 111 characters are kept.
void TransferMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error text (itself a format, without a prefix), preceded by "Retry %d: " when the
// retry counter is non-zero.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

void TransferProgress(int kind, long value);
void TransferProgressName(const std::string& name);

} // namespace yax
