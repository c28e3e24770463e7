// The eleven pages of the settings notebook, each built like its dialog resource: group
// boxes with their labels, every control named by its control number. The Window page's
// lists are filled by FillWindowPageLists before the page is attached.
#pragma once

class QWidget;

namespace yax::gui {

QWidget* BuildSerialPage(QWidget* parent);     // 20001
QWidget* BuildTerminalPage(QWidget* parent);   // 20002
QWidget* BuildModemPage(QWidget* parent);      // 20003
QWidget* BuildTransferPage(QWidget* parent);   // 20004
QWidget* BuildEmulationPage(QWidget* parent);  // 20005
QWidget* BuildPathPage(QWidget* parent);       // 20006
QWidget* BuildSafetyPage(QWidget* parent);     // 20007
QWidget* BuildMacrosPage(QWidget* parent);     // 20008
QWidget* BuildWindowPage(QWidget* parent);     // 20009
QWidget* BuildCapturePage(QWidget* parent);    // 20010
QWidget* BuildTimingPage(QWidget* parent);     // 20011

// The page of a dialog id, nullptr for an id that is not a page.
QWidget* BuildNotebookPage(int dialogId, QWidget* parent);

// The font list (cell sizes the terminal renders well, the current one selected) and the
// colour lists (8 colours for the background, 16 for the others, the current selected).
void FillWindowPageLists(QWidget* page, int fontWidth, int fontHeight, const int colors[4]);

} // namespace yax::gui
