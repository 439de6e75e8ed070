// The page root (gMgIntroRoot) has no scene node of its own: the page's geo layout has no known
// place in the library's data, so the model objects a game puts under it are not drawn, and their
// animations would stand still. A game steps them here once a frame instead. Game main thread only.
#pragma once

#include <cstdint>

struct ModelObject;

// Advances the skeletal and (unless paused) texture animation of every object in `objects` that
// has a model, by the scene frame's tick: never twice in one tick, as a draw would.
void MgIntro_StepObjectAnimations(ModelObject* objects, int32_t count);
