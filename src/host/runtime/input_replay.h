// Input recording and replay. Under the frame clock the game's course depends only on the pads at
// each retrace, so every run is written down as its pad changes by replay frame (last_input.rec in
// the application folder unless PORT_RECORD says otherwise) and PORT_REPLAY plays such a file back.
// Run flags that change the game's timing are written into each recording and restored from it.
// PORT_SYNC items ("frame:name,...") hold the replay frame until the game passes the named point.
//
// The pad snapshot travels main thread (pad_publish) -> clock thread (take over, replay, record,
// publish) -> the game's read (pad_read). Four 20-byte pad records make one snapshot. The replayed
// pad changes, with the outside planner's presses, are the replay table (replay_table.h).
//
// Locks: the pad mutex guards the snapshots and press edges, the replay mutex the replay table.
// Neither is held while the OS mutex is taken.
//
// The file: a header, one line per run flag that is on, "# boot scene", "# controllers" when more
// than pad 1 is plugged, change lines (the frame, then button, stick x and stick y for pads 1-4),
// and "# end <frame>" every 600 frames and at exit. A replay reads the file's bytes: a line of more
// than 255 bytes (its line end not counted, a NUL byte counted like any other) is skipped whole.
// Switches (read once):
//   PORT_REPLAY=<file>    replay it; the new recording then goes to last_input_continued.rec when
//                         it would overwrite the replayed file (compared by file identity)
//   PORT_RECORD=<file>    record there instead (as given); empty: no recording
//   PORT_SYNC=120:cmd,... hold the replay frame until the game passes each named point (at most
//                         6,000 retraces); PORT_SYNC_LOG=<file> gets one line per point
//   PORT_STOP_AT=<frame>  end the run at that replay frame
//   PORT_GAME_AUDIO, PORT_LOAD_WAITS, PORT_PACED_LOGO_HOLD, PORT_ZERO_LOGO_HOLD, PORT_TPAK_TIMING
//                         run flags (0 off): unset, they are on, or on replay as the recording says
//                         (PORT_GAME_AUDIO is only a recorded flag: PORT_AUDIO turns the game's
//                         sound code off, PORT_SOUND the host's playback, ai.h)
//   PORT_CONTROLLERS=13   the pads marked plugged in (else the launcher's "Plugged in" boxes, or on
//                         replay the recording's): written into the recording, and seen by the game
//                         at its controller start-up beside the pads found (PORT_PADS, cont.h)
//   PORT_AUTOSTART, PORT_AUTOA  press START (and A) from frame 481 on, recorded like any press
// Tests: tests/input_replay_test.cpp (label runtime); InputRecording (label port) records an
// autostart run of the fake game and replays it. Timed in bench/input_bench.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libultra/os_cont.h"
#include "host/runtime/replay_table.h"

// The run set-up on the game's idle thread: replay, recording, sync points, stop frame, then the
// clock thread. A second call returns at once.
void replay_start();
// replay_start without the clock thread (PORT_REALTIME has none of this).
void replay_prepare();

// Main thread: the pads the control deck read.
void pad_publish(const uint8_t* snapshot);
// The game's osContGetReadData: the retrace snapshot (PORT_REALTIME: the published one); the extra
// button becomes Z unless the enhancements hold it.
void pad_read(OSContPad* pads);
// 1 when pad i's extra button went down at the last read.
int pad_press_edge(int i);

// Retrace number minus the retraces the sync points held back.
uint64_t replay_frame_number();
// "# end <retrace>" into an open recording. Takes no lock and allocates nothing (the crash filter
// calls it).
void replay_write_end();
// The game passed a named point (also a command point of the outside planner).
void sync_point(const char* name);

// Run flags: on when the switch says so; else on without PORT_REPLAY; else on when the replayed
// file carries the line, otherwise off with a notice.
bool rt_feature_flag(const char* name, const char* line, const char* announcement);
bool game_audio_flag();
bool load_waits_flag();
bool paced_logo_hold_flag();
bool zero_logo_hold_flag();
bool tpak_timing_flag();
// Plugged pads as bits 0..3 (pad 1 always).
unsigned rt_controllers_mask();

// The clock thread's duties, installed by the engine set-up.
void replay_install_clock_hooks();

// A parsed recording.
struct ReplayFile {
    std::vector<ReplayEntry> entries;
    uint64_t end = 0;
    bool hasBootScene = false;
    std::string bootScene;
};
// False when the file cannot be opened or read.
bool replay_parse_file(const char* path, ReplayFile& out);
// The same for the file's bytes: lines of more than 255 bytes are skipped.
void replay_parse_text(std::string_view text, ReplayFile& out);

// The enhancements' read tick, asked once per pad_read before the pads are copied: 1 drops the
// extra button in that read instead of turning it into Z. The engine set-up installs it (the
// runtime cannot link the enhancements); null, the default and after replay_reset_for_tests,
// never drops it.
void pad_set_hold_tick(int (*tick)());
// Tests: forget every switch, table, file and snapshot (the clock thread must not run).
void replay_reset_for_tests();
