// The effect strip: a ribbon of light between two points that faces the eye, appended to the
// display list under construction as eleven commands (the set-up list, the colour, an identity
// matrix, ten vertices from the overlay's template and ten triangles). Main game thread.
//
// The template vertices and the set-up list are the overlay's data rows BattleFxStripTemplate and
// BattleFxStripSetupList.
#pragma once

#include "fast/Gfx.h"
#include "graphics/vectors.h"

// Appends the strip at `list` and returns the position after its commands. With no room at the
// display-list buffer's top for its matrix or vertices it writes nothing and returns `list`.
Gfx* BattleFx_BuildStrip(Gfx* list, const Vec3f* start, const Vec3f* end, const Vec3f* eye, float width, uint8_t r,
                         uint8_t g, uint8_t b, uint8_t a);
