// The "Plug In DLLs" dialog apart from its window: the list of loaded plug-ins sorted
// by name, the button states of the selected one and what each button runs. The window
// (Qt, or a test) shows Lines(), asks Buttons() for the selected line, and presses.
#pragma once

#include <string>
#include <vector>

namespace yax {

// Control ids of the dialog.
constexpr int kPipList = 20711;
constexpr int kPipSetupButton = 20111;
constexpr int kPipUploadButton = 20112;
constexpr int kPipDownloadButton = 20113;
constexpr int kPipCustomButton = 20114;
constexpr int kPipCancelButton = 2;

class PipDialogModel {
public:
    struct Line {
        std::string Name;
        int Index = 0;   // the plug-in's slot
    };
    struct ButtonStates {
        bool Setup = false, Upload = false, Download = false, Custom = false, Cancel = true;
        bool CustomShown = false;
        std::string CustomLabel;
    };

    PipDialogModel();

    const std::vector<Line>& Lines() const { return m_lines; }
    // The states for a selected line (-1 or out of range: nothing selected); while an
    // operation runs the four operation buttons are disabled.
    ButtonStates Buttons(int line) const;
    // Runs the button's operation on the line's plug-in; returns its result, or 1 when
    // nothing ran.
    int Press(int button, int line);

private:
    std::vector<Line> m_lines;
};

// The window of the dialog, installed by the program.
class PipDialogWindow {
public:
    virtual ~PipDialogWindow() = default;
    virtual void Run(PipDialogModel& model) = 0;
};
void InstallPipDialogWindow(PipDialogWindow* window);

// Command 8094: the dialog, when plug-ins are loaded and a window is installed.
void PipDialog();

} // namespace yax
