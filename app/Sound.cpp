// Beeps in the program's rhythms. The tone itself is played by the desktop.
#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "options/Options.h"

namespace yax {

void Tone(int /*volume*/, int microseconds, int hertz)
{
    TheDesktop().Tone(hertz, microseconds / 1000);
}

void AlarmBeep(int n)
{
    for (int i = 0; i < n; ++i) {
        TheDesktop().Tone(1100, 80);
        Sleep(200);
    }
}

void Bell()
{
    switch (Opt.Beep) {
    case 1: TheDesktop().Tone(550, 200); break;
    case 2: StatusPopup("Beep!", 4); break;
    default: break;
    }
}

void BellN(int n)
{
    for (int i = 0; i < n; ++i) {
        Bell();
        Sleep(200);
    }
}

} // namespace yax
