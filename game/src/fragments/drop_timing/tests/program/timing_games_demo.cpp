// The game's own program, its flow unchanged: the picture test boots it into the mini-game mode on
// the drop-timing game (game 2) or the lamp-press game (game 5), whose sound and model loader the
// mode's boot starts. No code of its own.
// Built as norvane_timing_games_demo; its test is timing_games_program_tests.
