// The game's own program, made again with the lab's test map in place of the game's map: the map
// gives the PC (fragment31) a ROM range and a window, so the real lab flow runs it from the
// synthetic image. No code of its own.
//
// game/link/fragment31.json knows no ROM range, so in the game's own program the lab's PC step
// comes back to the hub. The test map (game/src/fragments/lab_pc/tests/map/) gives fragment31 its
// range and window and the menu icons' rows, and gives the book and its library (fragments 32 and
// 35, fragments/lab_book/) the ranges and windows where the image's "lab-book" area puts them. This
// program is norvane_lab_game, the one the pc_game_program_tests and the book's program tests run.
