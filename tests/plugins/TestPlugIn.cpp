// A plug-in library for the host's tests. Built several times: PIPTEST.so with every
// export, and copies that each lack one export (PIP_TEST_WITHOUT names it).
#include "tests/plugins/TestPlugIn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

PipTestControl control;

void Note(const char* entry, PipHost* host, PipDescriptor* self)
{
    std::strncat(control.calls, entry, sizeof control.calls - std::strlen(control.calls) - 2);
    std::strcat(control.calls, " ");
    if (control.during)
        control.during(entry, host, self, control.context);
}

[[maybe_unused]] bool HostFits(const PipHost* host) { return host && (host->version & 0xF0) == PIP_VERSION_FAMILY; }

[[maybe_unused]] void Exercise(PipHost* host, const char* name, PipFileList list)
{
    control.baudSeen = host->baud;
    std::snprintf(control.uploadPathSeen, sizeof control.uploadPathSeen, "%s", host->uploadPath);
    control.anchorSeen = host->anchor != nullptr;
    host->getLineParams(control.paramsSeen);
    host->write("PIP>", -1);
    host->putByte('!');
    control.firstByte = host->getByteWait(50);
    const char back = static_cast<char>(control.firstByte);
    host->unget(&back, 1);
    control.readyAfterUnget = host->byteReady();
    control.ungotByte = host->getByte();
    control.timeoutByte = host->getByteWait(1);
    host->showText("shown by plug-in", -1);
    host->showChar('#');
    host->sendBreak();

    const char* file = name ? name : (list && list[0] ? list[0] : nullptr);
    if (file) {
        if (PipStream in = host->fileOpen(file, "rb", 0)) {
            control.fileSize = static_cast<int>(host->fileRead(control.fileData, 1, sizeof control.fileData - 1, in));
            control.fileEndByte = host->fileGetByte(in);
            control.fileTell = host->fileTell(in);
            host->fileClose(in);
        }
    }
    char copy[PIP_PATH_MAX + 16];
    std::snprintf(copy, sizeof copy, "%s/COPY.BIN", host->downloadPath);
    if (PipStream out = host->fileOpen(copy, "wb+", 0)) {
        host->fileWrite(control.fileData, 1, static_cast<uint32_t>(control.fileSize), out);
        host->fileSeek(out, 0, 0);
        control.copyFirstByte = host->fileGetByte(out);
        host->fileClose(out);
    }
    const char settings[4] = {'T', 0, 'S', 1};
    char back4[8] = {};
    host->profileWrite("Yaxlink PIPs", "Test Vantrel", settings, 4);
    control.profileRoundTrip =
        host->profileRead("Yaxlink PIPs", "Test Vantrel", back4, 8) == 4 && std::memcmp(back4, settings, 4) == 0;
    host->tone(440, 10);
    host->pumpMessages();
    host->msgInfo("test plug-in ran");
    // The host puts the line back after the transfer.
    host->setLineParams("0-7E1");
}

[[maybe_unused]] void RecordFiles(const char* name, PipFileList list)
{
    control.hadName = name != nullptr;
    if (name)
        std::snprintf(control.name0, sizeof control.name0, "%s", name);
    control.listCount = list ? 0 : -1;
    for (int i = 0; list && list[i]; ++i) {
        if (i < 4)
            std::snprintf(control.list[i], sizeof control.list[i], "%s", list[i]);
        ++control.listCount;
    }
}

[[maybe_unused]] void Fill(char* field, std::size_t size, const char* text)
{
    if (control.unterminated)
        std::memset(field, 'X', size);
    else
        std::snprintf(field, size, "%s", text);
}

} // namespace

extern "C" {

PipTestControl* pipTestControl(void) { return &control; }

#ifndef PIP_TEST_WITHOUT_pipIntro
int pipIntro(PipHost* host, PipDescriptor* self)
{
    if (!HostFits(host))
        return 1;
    self->version = PIP_VERSION;
    self->flags = control.flags;
    self->one = 1;
    Fill(self->name, sizeof self->name, control.name);
    Fill(self->description, sizeof self->description, "A plug-in for the host's tests");
    Fill(self->uploadTrigger, sizeof self->uploadTrigger, control.uploadTrigger);
    Fill(self->downloadTrigger, sizeof self->downloadTrigger, control.downloadTrigger);
    Fill(self->customLabel, sizeof self->customLabel, control.customLabel);
    // The triggers may hold NULs: the pattern byte 0xFE stands for one, so a copy
    // with memcpy keeps what the test set.
    if (!control.unterminated) {
        std::memcpy(self->uploadTrigger, control.uploadTrigger, sizeof self->uploadTrigger);
        std::memcpy(self->downloadTrigger, control.downloadTrigger, sizeof self->downloadTrigger);
    }
    Note("intro", host, self);
    return control.introResult;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipInit
int pipInit(PipHost* host, PipDescriptor* self)
{
    if (!HostFits(host))
        return 1;
    if (control.initResult == 0)
        self->settings = std::calloc(1, 32);
    Note("init", host, self);
    return control.initResult;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipSetup
int pipSetup(PipHost* host, PipDescriptor* self)
{
    Note("setup", host, self);
    return control.setupResult;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipSend
int pipSend(PipHost* host, PipDescriptor* self, char* name, PipFileList list)
{
    RecordFiles(name, list);
    control.settingsDuringTransfer = self->settings != nullptr;
    if (control.exercise)
        Exercise(host, name, list);
    Note("send", host, self);
    return control.sendResult;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipReceive
int pipReceive(PipHost* host, PipDescriptor* self, char* name, PipFileList list)
{
    RecordFiles(name, list);
    control.settingsDuringTransfer = self->settings != nullptr;
    if (control.exercise)
        Exercise(host, name, list);
    Note("receive", host, self);
    return control.receiveResult;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipCleanup
int pipCleanup(PipHost* host, PipDescriptor* self)
{
    std::free(self->settings);
    self->settings = nullptr;
    Note("cleanup", host, self);
    return 0;
}
#endif

#ifndef PIP_TEST_WITHOUT_pipCustom
int pipCustom(PipHost* host, PipDescriptor* self)
{
    Note("custom", host, self);
    return control.customResult;
}
#endif

} // extern "C"
