// Turning a number or a phone book selection into a call: dial, redial, XDial, the
// actions of phone book entries, the dial queue and the phone-unit zone. These are the
// functions a script calls as well as the menu: Dial / Redial / HangupCall and
// WaitForConnection, which watches the carrier and the modem's result words.
#pragma once

#include "app/Platform.h"
#include "phone/book/PhoneBook.h"

#include <functional>
#include <string>
#include <vector>

namespace yax {

struct DialState {
    std::string LastNumber;      // last number dialled or typed; the prompt's initial text
    bool NumberDialled = false;  // a number was dialled since start-up (enables Redial)
    std::string DialledNumber;   // number of the current call; cleared on disconnect
    std::string ConnectionName;  // phone book name of the current call; cleared on disconnect
    std::string ScriptParams;    // parameter text for XDIAL and an entry's own script
};

extern DialState Dialing;

constexpr std::size_t kLastNumberMax = 83;

// What a phone book action needs of the rest of the program. The command dispatcher
// fills in LoadOptions and ApplyWindowOptions; the script interpreter the script ones.
// Without StartScript an action that needs a script says that scripts are not available.
struct DialLinks {
    std::function<void(const std::string& file)> LoadOptions;  // command 8027
    std::function<void()> ApplyWindowOptions;
    std::function<bool()> ScriptRunning;
    std::function<void()> StopScript;
    std::function<void(const std::string& file)> StartScript;  // command 8044
};
DialLinks& TheDialLinks();

// Dial with a text ("number" or "number\tname"). Returns the number dialled.
std::string Dial(const std::string& text);
// Asks "Enter number to dial" with the last number, then dials it (command 8141).
std::string DialAsk();
// Dials the last number again, without a name (command 8148).
std::string Redial();
// Asks for a number without dialling it.
std::string AskNumber();

// XDial (command 8142): the XDIAL script with "|TEL=number" added to the parameter
// text; nothing = ask for the number.
void XDial(const std::string* number);

// Acts on phone book slots: one slot brings its settings into force and dials, runs
// XDIAL or its own script; several go to the dial queue and QUEDIAL.
void DialEntries(const PhoneBook& book, const std::vector<int>& slots);

// Command 8089: QUEDIAL again, for the next queued line.
void CallNext();

// "a".."d" (either case) or 0..3: UnitZone = 2 x zone, + 1 at night (Saturday, Sunday,
// and weekdays before 8:00 and from 18:00 on by the clock given).
int UnitZoneFor(int zone, const ClockFields& clock);
void SetUnitZone(int zone);
void SetUnitZone(char letter);

// The path of a script in ScriptPath ("XDIAL", "QUEDIAL").
std::string ScriptFile(const std::string& name);

// Hangs the line up (command 8149 after its question).
void HangupCall();

enum class CallResult { Connected, Busy, NoCarrier, NoAnswer, NoDialtone, Error, Timeout };

// Keeps the program running (the desktop's queue is pumped, so received text reaches
// the screen) until the call is connected (carrier with ValidCd, CONNECT without), the
// modem reports a failure, or ms milliseconds have passed.
CallResult WaitForConnection(int ms);

// The menu states of dialling: Dial and XDial unless a valid carrier is up, Redial
// also needs a number dialled, Hangup with a carrier or without ValidCd. Items of
// commands the program does not perform (available false) stay disabled.
void UpdateDialMenus(const std::function<bool(int)>& available);

} // namespace yax
