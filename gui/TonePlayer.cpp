// Tones through ALSA.
#include "gui/TonePlayer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace yax::gui {

namespace {

constexpr double kAmplitude = 0.3 * 32767;
constexpr int kFadeMs = 5;

// ALSA reports its failures on stderr; a missing sound device is normal here.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

std::vector<int16_t> ToneSamples(int hz, int ms, int rate)
{
    if (hz <= 0 || ms <= 0 || rate <= 0)
        return {};
    const std::size_t count = static_cast<std::size_t>(static_cast<long long>(rate) * ms / 1000);
    const std::size_t fade = std::min<std::size_t>(static_cast<std::size_t>(rate) * kFadeMs / 1000, count / 2);
    std::vector<int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        if (fade > 0 && i < fade)
            gain = static_cast<double>(i) / fade;
        else if (fade > 0 && count - i <= fade)
            gain = static_cast<double>(count - i - 1) / fade;
        samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * i)));
    }
    return samples;
}

bool PlayTone(int hz, int ms)
{
    std::vector<int16_t> samples = ToneSamples(hz, ms);
    if (samples.empty())
        return true;
    snd_lib_error_set_handler(SilentAlsaError);
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking so that a busy device does not stall the program.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        snd_config_update_free_global();
        return false;
    }
    bool played = false;
    if (snd_pcm_nonblock(pcm, 0) == 0 &&
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kToneRate, 1,
                           50000) == 0) {
        const int16_t* data = samples.data();
        snd_pcm_uframes_t left = samples.size();
        played = true;
        while (left > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, data, left);
            if (n < 0)
                n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
            if (n < 0) {
                played = false;
                break;
            }
            data += n;
            left -= static_cast<snd_pcm_uframes_t>(n);
        }
        if (played)
            snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    snd_config_update_free_global();
    return played;
}

} // namespace yax::gui
