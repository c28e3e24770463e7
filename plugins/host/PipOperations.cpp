// The host's side of a plug-in's operations.
#include "plugins/host/PipOperations.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipHostServices.h"
#include "plugins/host/PipTable.h"
#include "serial/Port.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace yax {

namespace {

bool running = false;

// One operation at a time: a plug-in pumping messages could otherwise let a dialog
// button or an auto-start begin a second one on the same line and descriptor. The
// end of an operation closes files the plug-in left open and reads its triggers anew
// (pipInit and pipCleanup may have changed them).
class Operation {
public:
    Operation() { running = true; }
    ~Operation()
    {
        running = false;
        PipCloseLeftStreams();
        PipInstallAutoStart();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
};

// The line handed to the plug-in: the driver's settings are remembered, the receive
// processing stops, and a plug-in that needs 8 data bits without parity gets them.
// The flag is left as it was found: an automatic start holds it for the whole
// operation.
class LineForPlugIn {
public:
    explicit LineForPlugIn(bool needs8N1) : m_wasActive(TransferActive)
    {
        PortSuspend();
        if (needs8N1 && Opt.DataBits != 8)
            PortSetParams("0-8N1");
    }
    ~LineForPlugIn()
    {
        PortResume();
        TransferActive = m_wasActive;
    }
    LineForPlugIn(const LineForPlugIn&) = delete;
    LineForPlugIn& operator=(const LineForPlugIn&) = delete;

private:
    bool m_wasActive;
};

// The texts 9170, 9171 and 9180 with their protocol part empty.
std::string DialogTitle(int id)
{
    char text[160];
    std::snprintf(text, sizeof text, LoadMsg(id), "");
    return text;
}

std::string UploadStart() { return PipText(Opt.UploadPath, sizeof Opt.UploadPath); }

// The file names of one transfer and the list of pointers to them that the plug-in
// gets, ended by a null pointer.
struct Files {
    std::vector<std::string> Names;
    std::vector<char*> List;
    // The download name, in the record's 257-byte buffer.
    char Buffer[257] = {};

    PipFileList MakeList()
    {
        List.clear();
        for (std::string& n : Names)
            List.push_back(n.data());
        List.push_back(nullptr);
        return List.data();
    }
};

PipDescriptor* Usable(int index)
{
    return running ? nullptr : PipSlot(index);
}

// pipInit with a fresh record; true when the plug-in accepted.
bool Init(PipDescriptor& d)
{
    PipFillHost(&PipTable.Host);
    return d.pipInit(&PipTable.Host, &d) == 0;
}

void Cleanup(PipDescriptor& d) { d.pipCleanup(&PipTable.Host, &d); }

template <typename Entry>
int Transfer(PipDescriptor& d, Entry entry, char* name, PipFileList list)
{
    int result;
    {
        LineForPlugIn line((d.flags & PIP_NEEDS_8N1) != 0);
        result = entry(&PipTable.Host, &d, name, list);
    }
    Cleanup(d);
    return result;
}

} // namespace

bool PipOperationRunning() { return running; }

int PipUpload(int index)
{
    PipDescriptor* d = Usable(index);
    if (!d)
        return 1;
    Operation op;
    if (!Init(*d))
        return 1;
    const int flags = d->flags;
    Files files;
    char* name = nullptr;
    PipFileList list = nullptr;
    if (flags & (PIP_NO_FILE_DIALOGS | PIP_NO_UPLOAD_DIALOG)) {
        // the plug-in chooses its files itself
    } else if (flags & PIP_UPLOAD_FILE_LIST) {
        auto chosen = FileMultiDialog(DialogTitle(9171), UploadStart());
        if (!chosen || chosen->empty()) {
            Cleanup(*d);
            return 1;
        }
        files.Names = std::move(*chosen);
        list = files.MakeList();
    } else if (flags & PIP_UPLOAD_ONE_FILE) {
        auto chosen = FileOpenDialog(DialogTitle(9170), UploadStart());
        if (!chosen || chosen->empty()) {
            Cleanup(*d);
            return 1;
        }
        files.Names.push_back(std::move(*chosen));
        name = files.Names.front().data();
    } else {
        Cleanup(*d);
        return 1;
    }
    return Transfer(*d, d->pipSend, name, list);
}

int PipDownload(int index)
{
    PipDescriptor* d = Usable(index);
    if (!d)
        return 1;
    Operation op;
    if (!Init(*d))
        return 1;
    const int flags = d->flags;
    Files files;
    char* name = nullptr;
    PipFileList list = nullptr;
    if (!(flags & (PIP_NO_FILE_DIALOGS | PIP_NO_DOWNLOAD_DIALOG))) {
        auto chosen = FileSaveDialog(DialogTitle(9180), UploadStart());
        if (!chosen || chosen->empty()) {
            Cleanup(*d);
            return 1;
        }
        // A longer name would be cut to another file's name.
        if (chosen->size() >= sizeof files.Buffer) {
            MsgError("The file name is too long:\n" + *chosen);
            Cleanup(*d);
            return 1;
        }
        std::memcpy(files.Buffer, chosen->c_str(), chosen->size() + 1);
        if (flags & PIP_DOWNLOAD_FILE_LIST) {
            files.List = {files.Buffer, nullptr};
            list = files.List.data();
        } else if (flags & PIP_DOWNLOAD_FILE_NAME) {
            name = files.Buffer;
        }
    }
    return Transfer(*d, d->pipReceive, name, list);
}

int PipRunSetup(int index)
{
    PipDescriptor* d = Usable(index);
    if (!d)
        return 1;
    Operation op;
    if (!Init(*d))
        return 1;
    const int result = d->pipSetup(&PipTable.Host, d);
    Cleanup(*d);
    return result;
}

int PipRunCustom(int index)
{
    PipDescriptor* d = Usable(index);
    if (!d || !d->pipCustom)
        return 1;
    Operation op;
    if (!Init(*d))
        return 1;
    int result;
    {
        LineForPlugIn line(false);
        result = d->pipCustom(&PipTable.Host, d);
    }
    Cleanup(*d);
    return result;
}

} // namespace yax
