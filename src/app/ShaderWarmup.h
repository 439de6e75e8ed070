#pragma once

// The shader warm-up before the game boots: the programs listed in the built-in archive's
// port/shader_warmup.txt and in the list file (PORT_SHADER_LIST, else shaders.txt in the
// application folder) are handed to the interpreter, which builds them during the following
// frames while a "Preparing shaders" screen shows the progress. Every program the interpreter
// creates later for the first time is appended to the list file, so the next start builds it
// ahead. Main thread only.
//
//   if (!shader_warmup_run()) _exit(0);  // the window was closed during the warm-up

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using ShaderProgramKey = std::pair<uint64_t, uint64_t>;

// Reads the lists, then steps (1 ms apart) until the warm-up ends; false when the window closed.
bool shader_warmup_run();
// Builds the list, installs the recorder and starts the warm-up.
void shader_warmup_read_list();
// Adds the keys of list text ("%llx %llx" per line) not yet known, in order; returns how many.
// A second number of 0xfffffffe00000000 or more keeps only its low 33 bits.
size_t shader_warmup_parse_list(const std::string& text, std::vector<ShaderProgramKey>& list);
// The interpreter's new-program hook: a key not yet known is appended to the list file.
void shader_warmup_record(uint64_t first, uint64_t second);
// One step: true while the warm-up goes on.
bool shader_warmup_step();
// The list file's path as set by the last read.
const std::string& shader_warmup_list_path();

// The warm-up screen on the foreground draw list of ImGui's main viewport: black over everything,
// the title centred 24 pixels above the middle, the progress bar below it.
void shader_warmup_draw_screen(float progress);

// Tests: no known keys, no warm-up window, the hook removed.
void shader_warmup_reset_for_tests();
