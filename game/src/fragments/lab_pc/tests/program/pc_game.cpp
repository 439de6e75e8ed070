// The game's own program, made again with the lab's test map in place of the game's map: the map
// gives the PC (fragment31) a ROM range and a window, so the real lab flow runs it from the
// synthetic image. No code of its own.
