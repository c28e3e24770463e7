// What the host does with a loaded plug-in: its settings dialog, its upload and
// download with the file dialogs, and its own extra function. Each runs synchronously;
// while a transfer or the extra function runs, the line belongs to the plug-in (the
// transfer-active flag stops the receive processing and most commands).
#pragma once

namespace yax {

// Each returns the plug-in's result, or 1 when the operation did not run (no such
// plug-in, another operation still running, pipInit refused, a file dialog cancelled).
int PipUpload(int index);
int PipDownload(int index);
int PipRunSetup(int index);
int PipRunCustom(int index);

// Whether an operation of a plug-in is running (a dialog opened meanwhile starts none).
bool PipOperationRunning();

} // namespace yax
