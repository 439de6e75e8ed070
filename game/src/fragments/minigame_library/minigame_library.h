// The mini-game library (fragment64): what every mini-game, the hub and the library's own screens
// share. Built so far: the context's creatures (mg_context.h), the pad reader (mg_pad.h), actor
// pools and the library's scene root (mg_actor.h), the sprite effects (mg_effects.h), sprite display lists, HUD helpers, matrices and
// UI helpers (mg_sprite.h), the creatures' colours (mg_colour.h) and the pages: countdown, pause
// and after-game menus, result banner, demo timer, stopwatch, fader and end music (mg_pages.h), tweens and the orbit camera (mg_tween.h), canvases and panels
// (mg_canvas.h). Its data rows are
// game/link/fragment64.json's. Game main thread only.
#pragma once

#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_canvas.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_context.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_pad.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tween.h"
