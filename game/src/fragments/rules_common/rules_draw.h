// What the rule screens draw alike: primitive-colour fills, sprites stretched into bars, frames
// of sprite pieces, the bobbing arrows, and the species grid (cells, lines, pictures, names and
// its scroll bar). Each screen passes its own colours and the set-up lists of its own fragment.
// Everything appends at gGfxWritePos on the game's main thread while a screen builds its frame.
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/rules_common/species_grid.h"

struct SpriteImage;

// A rectangle of the rule screens' windows: x, y, width, height in screen pixels.
struct RulesRect {
    int16_t x, y, w, h;
};

// An RGBA colour as the fragments store it: bytes R, G, B, A.
struct RulesColour {
    uint8_t r, g, b, a;
};
RulesColour RulesColour_From(const uint8_t* bytes);

// The display lists of the screen's fragment that set up its fills, its sprites and its creature
// pictures (console addresses, called through the display-list resolver).
struct RulesDrawLists {
    uint32_t fill;
    uint32_t sprite;
    uint32_t picture;
};

void RulesDraw_CallList(uint32_t address);
// The scissor, clamped to the 640x480 screen.
void RulesDraw_Scissor(int32_t x, int32_t y, int32_t width, int32_t height);
// A fill from (x0, y0) to (x1, y1) (exclusive) in the colour.
void RulesDraw_Fill(const RulesDrawLists& lists, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RulesColour colour);
// A sprite image stretched over the rectangle in the colour (modulating its texels).
void RulesDraw_Stretch(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, int32_t width,
                       int32_t height, RulesColour colour);
// A frame of corner-and-edge pieces from one sprite image round the rectangle.
void RulesDraw_Frame(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, int32_t width,
                     int32_t height, RulesColour colour);
// A sprite image at (x, y) in its own size.
void RulesDraw_Sprite(const RulesDrawLists& lists, SpriteImage* image, int32_t x, int32_t y, RulesColour colour);

// The grid's colours: allowed cells, the other cells, the lines, the header.
struct SpeciesGridColours {
    RulesColour allowed;
    RulesColour other;
    RulesColour lines;
    RulesColour header;
};

// The grid's cells, lines, pictures (loaded into a row's buffer only when a different species
// entered it) and names at the grid window's (x, y); the scissor is left on the cell area.
void SpeciesGrid_Draw(SpeciesGrid* grid, const RulesDrawLists& lists, const SpeciesGridColours& colours, int32_t x,
                      int32_t y);
// The scroll bar at (x, y) for a grid window of height h: nothing when the bar would be under 20
// pixels high.
void SpeciesGrid_DrawScrollBar(const SpeciesGrid* grid, const RulesDrawLists& lists, int32_t x, int32_t y,
                               int32_t h);
// The picture loader the screens use: the species' creature picture into the buffer.
bool SpeciesGrid_LoadCreaturePicture(int32_t species, uint8_t* buffer, void* context);
