#pragma once

// The shared sound-settings block: the volumes and switches that the launcher and the engine
// set-up publish, read by the audio players and the Game Boy sound on their own threads. Every
// field is stored and read atomically; nothing here takes a lock.

struct SoundSettings {
    int master = 100;
    int music = 100;
    int effects = 100;
    int voices = 100;
    int gameBoy = 100;
    bool on = true;
    bool muteInBackground = false;
    int delay = 0;
};

// Stores every field; the delay is clamped to 0..2.
void sound_settings_publish(const SoundSettings& settings);
// What was last published (the defaults above before the first publish).
SoundSettings sound_settings_current();

// Whether the game window has the input focus (the frame pump hands it over).
void sound_set_window_focus(bool focused);

// The output gain: 0 while sound is off, or muted in the background while the window has no
// focus; else (master / 100)^2, the fraction first multiplied by (gameBoy / 100) for Game Boy sound.
float sound_output_gain(bool gameBoy);

// The host volume scale of a sound category for the game's sequence players: 0 music, 1 effects,
// 2 voices; percent x 0x8000 / 100 (toward zero) for a volume below 100, else 0x8000. Any other
// category gives 0x8000. Player 2 (menus, battle effects, ambience) takes category 0.
int port_sound_volume_scale(int category);

// The queue target for a wanted latency in seconds, by the delay mode: 0 unchanged,
// 1 max(0.6 x seconds, 0.02), 2 max(seconds, 0.12).
double sound_queue_target(double seconds);
