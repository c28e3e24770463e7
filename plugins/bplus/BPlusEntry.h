// The work of the plug-in's entry points, without any window: the exported functions
// of PIPBPLUS.so call these (and add the dialogs). Each returns what the export returns.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/bplus/BPlusEngine.h"
#include "plugins/bplus/BPlusSettings.h"

namespace yax::bplus {

constexpr int32_t kFlags = PIP_UPLOAD_ONE_FILE | PIP_DOWNLOAD_FILE_NAME | 0x0010 | PIP_NO_FILE_DIALOGS |
                           PIP_NO_UPLOAD_BUTTON | PIP_NO_DOWNLOAD_BUTTON;
static_assert(kFlags == 0x635);
constexpr const char* kName = "Compuserve B+/QB";
constexpr const char* kDescription = "Compuserve B+ and Quick-B Protocol";

// The one engine of the library.
Engine& TheEngine();

bool HostVersionOk(const PipHost* host);
int Intro(PipHost* host, PipDescriptor* self);
int Init(PipHost* host, PipDescriptor* self);
int Send(PipHost* host, PipDescriptor* self);
int Receive(PipHost* host, PipDescriptor* self);
int Cleanup(PipHost* host, PipDescriptor* self);
// pipSetup after its dialog ended with OK: stores the item, sets or clears the
// triggers and takes over the values. False when the profile could not be written.
bool ApplySettings(PipHost* host, PipDescriptor* self, const BPlusSettings& settings);
// The settings record of an operation (between Init and Cleanup), or null.
BPlusSettings* SettingsOf(PipDescriptor* self);

} // namespace yax::bplus
