// The binding tables: which variable belongs to which dialog control. Before a bound
// dialog is shown the program registers its variables by control number; when the
// dialog starts, every bound control is filled from its variable, and when a confirmed
// dialog is destroyed, every bound control is read back. One set of tables serves the
// whole program, so every page of the settings notebook and the phone book entry dialog
// share them; a control that a dialog does not have is skipped.
#pragma once

#include "options/binding/DialogControls.h"

#include <cstdint>
#include <functional>

namespace yax {

// Slots of the four tables.
constexpr int kRadioGroups = 20;
constexpr int kCheckBoxes = 60;
constexpr int kEntryFields = 90;
constexpr int kLists = 10;
constexpr int kRadioButtonsPerGroup = 10;

// Control numbers of the slots.
constexpr int RadioControl(int group, int value) { return 20200 + 10 * group + value; }
constexpr int CheckControl(int k) { return 20400 + k; }
constexpr int EntryControl(int m) { return 20900 + m; }
constexpr int ListControl(int j) { return 20700 + j; }

// Set when a bound dialog was ended with any button other than Cancel.
extern bool Confirmed;

// Empties all four tables.
void BindReset();

// Each returns false, and writes its error text to the screen, when the slot number lies
// outside its table (or the variable is missing). A slot bound twice keeps the last.
bool BindRadio(int n, int32_t* value);
bool BindCheck(int k, int32_t* value);
// A check box that shows ticked when the variable holds `ticked` and stores `ticked` or
// `unticked` ("Block 1024": 1024 and 128).
bool BindCheckValues(int k, int32_t* value, int32_t unticked, int32_t ticked);
// size is the buffer's size; the field takes size - 1 characters.
bool BindEntry(int m, char* buffer, int size);
bool BindListIndex(int j, int16_t* value);
bool BindListText(int j, char* buffer, int size);

void BindToDialog(DialogControls& dialog);
void BindFromDialog(DialogControls& dialog);

// Where the error texts of a wrong slot number go: the terminal screen, raw. Until the
// program installs its writer they go to the standard error stream.
void SetBindErrorOutput(std::function<void(const char*)> writer);

} // namespace yax
