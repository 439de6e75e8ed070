// The game's own program, made again with the academy's test map in place of the game's map: the
// map gives fragments 43 and 44 a ROM range and a window, so the academy mode runs the academy on
// the synthetic image. No code of its own.
