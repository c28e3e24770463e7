// Dialog and control ids of the plug-in's windows (the widgets carry them as object
// names, so a test can drive a dialog by its ids).
#pragma once

namespace yax::bplus {

constexpr int kSettingsDialog = 100;
constexpr int kTimeoutField = 109;
constexpr int kAttemptsField = 111;
constexpr int kDisableEnqBox = 112;
constexpr int kDisableEnqMessageBox = 113;

constexpr int kProgressDialog = 101;
constexpr int kFileNameText = 102;
constexpr int kFileSizeText = 103;
constexpr int kProgressText = 104;
constexpr int kModeText = 105;
constexpr int kInfoText = 106;
constexpr int kCancelButton = 2;

} // namespace yax::bplus
