// Plays a sine tone on the default sound output (ALSA "default") and returns when it
// has been played. Without a sound device it returns at once and silently.
#pragma once

#include <cstdint>
#include <vector>

namespace yax::gui {

constexpr int kToneRate = 44100;

// The samples of a tone: hz for ms milliseconds at rate samples per second, mono, with
// a short fade in and out so that the tone starts and ends without a click.
std::vector<int16_t> ToneSamples(int hz, int ms, int rate = kToneRate);

// Plays the tone; returns false when no sound device could take it.
bool PlayTone(int hz, int ms);

} // namespace yax::gui
