// The string table itself, sorted by id so that a lookup is a binary search. The
// compiler checks the order and the length limit; a text that breaks either does not
// build. "\033e" is the ESC 'e' prefix that marks a transfer status line; error lines of
// the transfer engines carry no prefix because the error reporter adds its own.
#include "resources/StringTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace yax {
namespace {

constexpr std::array kEntries = std::to_array<StringEntry>({
    // Dialling: the national language name chooses tone or pulse dialling.
    {9122, "US"},

    // Application shell: questions, popups and boxes of the main window's commands
    // and of the help window.
    {9125, "Carrier detect! Really quit?"},
    {9126, "Cancel currently running script?"},
    {9127, "Script stopped"},
    {9128, "Timer= ? (hh:mm:ss)"},
    {9129, "YAX Shell Window"},
    {9130, "Sorry, can't save preferences"},
    {9131, "I'm deeply sorry, but it's not yet implemented"},
    {9132, "No help available"},
    {9133, "Cant assoc. help"},

    // File dialogs: titles (a "%s" takes the protocol name with its trailing blank).
    {9140, "Load Options"},
    {9145, "Save Options"},
    {9150, "Name Capture"},
    {9155, "Save Capture"},
    {9160, "Load Capture"},
    {9165, "Select Script File"},
    {9170, "Select %sUpload File"},
    {9171, "Select %sUpload File(s)"},
    {9175, "Select ASCII Upload File"},
    {9180, "Select %sDownload File"},

    // Questions asked before clearing, hanging up and quitting.
    {9190, "Are you sure?"},

    // Capture buffer and logfile.
    {9210, "Capture cleared"},
    {9220, "Start logging"},
    {9225, "Logging suspended"},
    {9255, "Not enough memory (6)"},

    // ASCII upload.
    {9260, "Upload aborted: Operatorrequest"},
    {9265, "Can't open uploadfile"},

    // Worker threads (the browse window).
    {9270, "Can't start task"},

    // Window title of the external editor.
    {9285, "Editor"},

    // Function-key macros and their lock.
    {9335, "F-Keys locked"},
    {9340, "F-Keys now unlocked"},
    {9345, "Enter password"},

    // Capture buffer: loading a file, and a capture size from an options file.
    {9365, "Can't open file"},
    {9395, "Capture too small, size unchanged"},

    // Password check.
    {9405, "Wrong"},

    // Script interpreter: popups when loading a script and the messages of its error
    // report.
    {9410, "No memory (2)"},
    {9411, "Can't open scriptfile"},
    {9412, "Meta not found"},
    {9413, "Unknown command"},
    {9414, "Label not found"},
    {9415, "Response too long or too many responses"},
    {9416, "No space for meta"},
    {9417, "Calls nested too deep"},
    {9418, "Sorry, no calls pending"},
    {9419, "Inappropriate number of arguments"},
    {9420, "Improper time-format"},
    {9421, "Can't start external script"},
    {9422, "File not open"},

    // Phone book: the prefix of each quick-access item in the Modem menu.
    {9454, "Call "},

    // Terminal: the visible bell.
    {9487, "Beep!"},

    // File transfer: a protocol number outside the known ones.
    {9495, "Internal error, protocol not found"},

    // Clipboard.
    {9500, "Cannot open clipboard"},
    {9505, "Clipboard does not contain text"},
    {9507, "See Help, Overview, Screen Elements, Main Window for a description."},
    // The name the upload window shows for clipboard text, and the popup of a stopped send.
    {9508, "(clipboard text)"},
    {9509, "Sending the clipboard text stopped"},

    // Terminal: raw screen output longer than one write may be.
    {9520, "Internal error: conputs too long"},

    // Connection timer: header lines written into the capture buffer on connect and
    // disconnect.
    {9560, "\r\n***\r\n"},
    {9563, "*** CONNECT TO %s\r\n"},
    {9566, "*** date %02d.%02d.%02d\r\n"},
    {9569, "*** time %02d:%02d:%02d\r\n"},
    {9572, "***\r\n"},
    {9575, "*** DISCONNECT\r\n"},

    // Settings and screen colours: the sixteen colour names in ANSI order, each
    // followed by "|".
    {9607, "Black|Red|Green|Yellow|Blue|Magenta|Cyan|Gray|Dark Gray|Light Red|Light Green|"
           "Light Yellow|Light Blue|Light Magenta|Light Cyan|White|"},

    // File transfer: status lines, progress fields and errors of the engines, and the
    // question asked when a received file exists.
    {9610, "\033eSelect OK (or wait 3 sec.)"},
    {9640, "\033eWaiting for data"},
    {9645, "\033eReady to receive %s"},
    {9650, "\033e%d bytes chopped"},
    {9655, "\033eNormal end of file"},
    {9660, "\033eReceiving %s"},
    {9665, "\033eMode %s %s %s"},
    {9667, "%d chrs/sec"},
    {9670, "\033eRetry %d: "},
    {9671, "%d (%d bytes left) "},
    {9672, " (%d:%02d min to go)"},
    {9685, "\033eGETHEADER returned %d"},
    {9690, "\033eGETHEADER returned TIMEOUT"},
    {9700, "\033eGETHEADER returned ERROR"},
    {9705, "\033eSender SKIPPED file"},
    {9715, "\033eGETHEADER returned ZCAN"},
    {9720, "\033eFile close ERROR"},
    {9725, "\033eTransmission complete!"},
    {9730, "\033eCan't open output file!"},
    {9735, "Pathname fetch returned %d"},
    {9740, "Received dup sector"},
    {9745, "Sync error"},
    {9750, "Checksum error"},
    {9755, "Sector number garbled"},
    {9760, "Sender CANcelled"},
    {9765, "Got 0%o sector header"},
    {9775, "FILE EXISTS!"},
    {9780, "Overwrite"},
    {9785, "New Name"},
    {9790, "Resume"},
    {9795, "Skip"},
    {9800, "*DOWNLOAD"},
    {9845, "\033e%s"},
    {9850, "%d file%s %ld bytes, %d:%02d min."},
    {9855, "s"},
    {9860, "\033eCan't open any of the files."},
    {9865, "\033eReady to send %s"},
    {9870, "\033eFile accepted by receiver"},
    {9895, "\033eAwaiting pathname NAK for %s"},
    {9900, "Timeout on pathname"},
    {9905, "Receiver CANcelled"},
    {9910, "No ACK on EOT"},
    {9915, "Timeout on sector ACK"},
    {9920, "NAK on sector"},
    {9925, "Got burst for sector ACK"},
    {9930, "Got %02x for sector ACK"},
    {9935, "Retry count exceeded"},
    {9940, "Sender Canceled"},
    {9945, "Bad data subpacket"},
    {9950, "Data subpacket too long"},
    {9960, "Garbage count exceeded"},
    {9970, "Got %s"},
    {9975, "8 bit transparent path required"},
    {9980, "Bad CRC"},

    // Titles of the questions asked before clearing the capture, hanging up and quitting.
    {10001, "Clear Capture"},
    {10002, "Hangup"},
    {10003, "End Program"},
});

constexpr bool SortedUniqueAndShort() {
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (i > 0 && kEntries[i - 1].Id >= kEntries[i].Id)
            return false;
        if (std::string_view(kEntries[i].Text).size() >= kStringBufferSize)
            return false;
    }
    return true;
}

static_assert(SortedUniqueAndShort(),
              "string table ids must ascend strictly and every text must fit a message buffer");

} // namespace

const StringEntry* FindString(int id) {
    const auto* it = std::lower_bound(kEntries.begin(), kEntries.end(), id,
                                      [](const StringEntry& e, int key) { return e.Id < key; });
    if (it == kEntries.end() || it->Id != id)
        return nullptr;
    return &*it;
}

std::span<const StringEntry> StringTableEntries() {
    return kEntries;
}

} // namespace yax
