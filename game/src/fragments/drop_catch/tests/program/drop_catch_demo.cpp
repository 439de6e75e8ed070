// The game's own program, its flow unchanged: the picture test boots it into the mini-game mode on
// the drop catch (game 10), whose sound and model loader the mode's boot starts. No code of its own.
