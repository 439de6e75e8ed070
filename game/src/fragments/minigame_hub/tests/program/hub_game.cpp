// The game's own program, made again with the hub's test map in place of the game's map: the map
// places the presenter's and the hand's tables, so the real mini-game mode's hub shows its
// presenter, help pages and pointing hand from the synthetic image. No code of its own.
