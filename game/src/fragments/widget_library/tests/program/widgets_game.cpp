// The game's own program, made again with the widgets' test map in place of the game's map: the
// map gives the widget library a ROM range and the library's and the screens' callbacks console
// addresses, so the real flow binds the synthetic image's widget tables. No code of its own.
