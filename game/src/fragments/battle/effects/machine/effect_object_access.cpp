// What the model library reads of the effect object a model is drawn for (its callback value): the
// flag word, the two colours as RGBA words and the frame count. In a file of its own so that tests
// of the model library can answer with objects of their own.
#include "fragments/battle/effects/machine/effect_objects.h"
#include "pending/pending.h"

namespace {

const EffectParticle* Object(const void* object) { return static_cast<const EffectParticle*>(object); }

uint32_t Rgba(const uint8_t* c) { return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]; }

}  // namespace

uint32_t BattleObj_GetFlags(const void* object) { return Object(object)->flags; }
int32_t BattleObj_TestFlags(const void* object, uint32_t mask) { return (Object(object)->flags & mask) != 0 ? 1 : 0; }
int32_t BattleObj_TestNoFlags(const void* object, uint32_t mask) { return (Object(object)->flags & mask) == 0 ? 1 : 0; }
uint32_t BattleObj_GetPrimColor(const void* object) { return Rgba(&Object(object)->colors[0]); }
uint32_t BattleObj_GetEnvColor(const void* object) { return Rgba(&Object(object)->colors[7]); }
int32_t BattleObj_GetFrameCounter(const void* object) { return Object(object)->frame; }
