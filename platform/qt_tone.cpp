#include "platform/qt_tone.hpp"

#include <dlfcn.h>

#include <QApplication>
#include <cmath>
#include <numbers>
#include <vector>

namespace epr::platform {

namespace {

// The few ALSA entry points a tone needs, looked up in libasound.so.2 when first used, so that
// building needs no sound library.
using PcmHandle = void*;
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

struct Alsa {
    int (*open)(PcmHandle*, const char*, int, int) = nullptr;
    int (*setParams)(PcmHandle, int, int, unsigned, unsigned, int, unsigned) = nullptr;
    long (*writei)(PcmHandle, const void*, unsigned long) = nullptr;
    int (*drain)(PcmHandle) = nullptr;
    int (*close)(PcmHandle) = nullptr;
    int (*setErrorHandler)(ErrorHandler) = nullptr;
    bool loaded = false;
};

void quietErrors(const char*, int, const char*, int, const char*, ...) {}

template <class F>
void lookUp(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
}

const Alsa& alsa() {
    static const Alsa loadedAlsa = [] {
        Alsa a;
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return a;
        }
        lookUp(library, "snd_pcm_open", a.open);
        lookUp(library, "snd_pcm_set_params", a.setParams);
        lookUp(library, "snd_pcm_writei", a.writei);
        lookUp(library, "snd_pcm_drain", a.drain);
        lookUp(library, "snd_pcm_close", a.close);
        lookUp(library, "snd_lib_error_set_handler", a.setErrorHandler);
        a.loaded = a.open && a.setParams && a.writei && a.drain && a.close;
        if (a.loaded && a.setErrorHandler) {
            a.setErrorHandler(quietErrors);
        }
        return a;
    }();
    return loadedAlsa;
}

constexpr int kStreamPlayback = 0;
constexpr int kFormatS16LE = 2;
constexpr int kAccessRwInterleaved = 3;
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kLatencyMicroseconds = 50000;

bool playThroughAlsa(int frequencyHz, int durationMs) {
    const Alsa& a = alsa();
    if (!a.loaded) {
        return false;
    }
    PcmHandle pcm = nullptr;
    if (a.open(&pcm, "default", kStreamPlayback, 0) < 0 || pcm == nullptr) {
        return false;
    }
    bool played = false;
    if (a.setParams(pcm, kFormatS16LE, kAccessRwInterleaved, 1, kSampleRate, 1,
                    kLatencyMicroseconds) >= 0) {
        const auto frames =
            static_cast<std::size_t>(kSampleRate) * static_cast<std::size_t>(durationMs) / 1000;
        std::vector<short> samples(frames);
        const double step = 2.0 * std::numbers::pi * frequencyHz / kSampleRate;
        for (std::size_t i = 0; i < frames; ++i) {
            samples[i] = static_cast<short>(12000.0 * std::sin(step * static_cast<double>(i)));
        }
        played = a.writei(pcm, samples.data(), samples.size()) >= 0;
        a.drain(pcm);
    }
    a.close(pcm);
    return played;
}

}  // namespace

void playTone(int frequencyHz, int durationMs) {
    if (frequencyHz <= 0 || durationMs <= 0) {
        return;
    }
    if (!playThroughAlsa(frequencyHz, durationMs)) {
        QApplication::beep();
    }
}

}  // namespace epr::platform
