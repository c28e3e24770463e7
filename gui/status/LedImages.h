// The status line's LED images: six 15 x 15 pictures, drawn by the program, numbered as
// the status line asks for them: 20610 off, 20611 on, 20612 off while the host holds
// the LEDs (frozen), 20613 on while frozen, 20614 and 20615 LED 2 off and on in Doorway
// mode.
#pragma once

#include <QPixmap>

namespace yax::gui {

constexpr int kLedOff = 20610;
constexpr int kLedOn = 20611;
constexpr int kLedFrozenOff = 20612;
constexpr int kLedFrozenOn = 20613;
constexpr int kLedDoorwayOff = 20614;
constexpr int kLedDoorwayOn = 20615;
constexpr int kLedSize = 15;

// The image of that number; a null pixmap for any other number.
QPixmap LedImage(int id);

// Which image an LED shows: its bit, the frozen bit, and whether it is LED 2 while
// Doorway mode is active (which counts only while the LEDs are not frozen).
int LedImageId(bool on, bool frozen, bool doorwayLed);

} // namespace yax::gui
