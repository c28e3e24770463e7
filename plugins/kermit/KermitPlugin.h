// The plug-in's entry points without their windows: descriptor, settings record,
// the frame around a transfer (line parameters in 8-bit mode) and the server
// commands. PIPWREN's exports call these and add the dialogs and the progress window
// when the host has a display.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/kermit/KermitProgress.h"
#include "plugins/kermit/KermitSettings.h"

namespace yax::kermit {

constexpr int32_t kKermitFlags = PIP_UPLOAD_FILE_LIST | PIP_DOWNLOAD_FILE_LIST | 0x0010 | PIP_NO_DOWNLOAD_DIALOG
    | PIP_HAS_CUSTOM;
static_assert(kKermitFlags == 0x501A);
// SOH, any length, sequence 0, 'S': the beginning of a Send-Init packet.
constexpr const char kDownloadTrigger[] = "\x01\xFF S";

bool HostVersionOk(const PipHost* host);
int KermitIntro(PipHost* host, PipDescriptor* self);
// Allocates the settings record (defaults, then the profile item, bounded).
int KermitInit(PipHost* host, PipDescriptor* self);
int KermitCleanup(PipHost* host, PipDescriptor* self);
// The record pipInit made, or null.
KermitSettings* SettingsOf(PipDescriptor* self);
// Writes the record as the profile item and sets the trigger by its auto download.
int KermitStoreSettings(PipHost* host, PipDescriptor* self, const KermitSettings& settings);

// A transfer with its frame; progress may be null. Result 0 = complete, 1 = failed.
int KermitSendFiles(PipHost* host, PipDescriptor* self, PipFileList list, KermitProgress* progress);
int KermitReceiveFiles(PipHost* host, PipDescriptor* self, const char* name, KermitProgress* progress);
// FINISH ('F') or LOGOUT ('L') to a server: 0 when it acknowledged.
int KermitServerCommand(PipHost* host, PipDescriptor* self, char command);

} // namespace yax::kermit
