#pragma once

namespace epr::platform {

// Plays a tone through the sound system (ALSA, loaded at run time) and returns when it has
// finished; without a sound device it rings the window system's bell instead.
void playTone(int frequencyHz, int durationMs);

}  // namespace epr::platform
