// The plug-in dialog's logic.
#include "plugins/host/PipDialog.h"

#include "plugins/host/PipOperations.h"
#include "plugins/host/PipTable.h"

#include <algorithm>

namespace yax {

namespace {
PipDialogWindow* dialogWindow = nullptr;
} // namespace

PipDialogModel::PipDialogModel()
{
    for (int i = 0; i < PipCount(); ++i)
        m_lines.push_back({PipName(PipTable.Slot[i]), i});
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) { return a.Name < b.Name; });
}

PipDialogModel::ButtonStates PipDialogModel::Buttons(int line) const
{
    ButtonStates s;
    if (line < 0 || line >= static_cast<int>(m_lines.size()))
        return s;
    const PipDescriptor* d = PipSlot(m_lines[line].Index);
    if (!d)
        return s;
    const int flags = d->flags;
    const bool idle = !PipOperationRunning();
    s.Setup = idle && !(flags & PIP_NO_SETUP_BUTTON);
    s.Upload = idle && !(flags & PIP_NO_UPLOAD_BUTTON);
    s.Download = idle && !(flags & PIP_NO_DOWNLOAD_BUTTON);
    // The Custom button needs the export as well as the flag.
    s.CustomShown = (flags & PIP_HAS_CUSTOM) && d->pipCustom;
    s.Custom = idle && s.CustomShown;
    if (s.CustomShown)
        s.CustomLabel = PipCustomLabel(*d);
    return s;
}

int PipDialogModel::Press(int button, int line)
{
    const ButtonStates s = Buttons(line);
    if (line < 0 || line >= static_cast<int>(m_lines.size()))
        return 1;
    const int index = m_lines[line].Index;
    switch (button) {
    case kPipSetupButton: return s.Setup ? PipRunSetup(index) : 1;
    case kPipUploadButton: return s.Upload ? PipUpload(index) : 1;
    case kPipDownloadButton: return s.Download ? PipDownload(index) : 1;
    case kPipCustomButton: return s.Custom ? PipRunCustom(index) : 1;
    default: return 1;
    }
}

void InstallPipDialogWindow(PipDialogWindow* window) { dialogWindow = window; }

void PipDialog()
{
    if (PipCount() == 0 || !dialogWindow)
        return;
    PipDialogModel model;
    dialogWindow->Run(model);
}

} // namespace yax
