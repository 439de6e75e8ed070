#pragma once

// Second-generation shiny colours: with gEnhancements.HdqShinyColors / PORT_HDQ_SHINY on, a shiny
// creature's model is recoloured so that its two normal handheld palette colours become its two
// shiny ones, every other colour moving in proportion to its likeness to them. The palettes come
// from a second-generation cartridge image the user gives (PORT_HDQ_SHINY_ROM, else the Transfer
// Pak images PORT_GB_ROM..PORT_GB_ROM4), read once on the first query; without one the game's own
// shiny shift stays. Loading is guarded once; afterwards the table is only read.
//
//   uint32_t id = enh_hdq_shiny_color_id(species, game_id);      // the model's colour id
//   if (int s = enh_hdq_marker_species(id)) color = enh_hdq_recolor16(color, s);

#include <cstdint>

// The marker id (species << 16 | 0x8047) when the addition is on and the species' palettes are
// loaded and differ; else the game's id.
uint32_t enh_hdq_shiny_color_id(int32_t species, uint32_t game_id);
// The species of a marker whose palettes differ, else 0.
int32_t enh_hdq_marker_species(uint32_t color_id);
// RGBA5551 / RGBA8888 recoloured for the species; alpha 0 stays unchanged.
uint16_t enh_hdq_recolor16(uint16_t color, int32_t species);
uint32_t enh_hdq_recolor32(uint32_t color, int32_t species);
// Channels 0..1 in place.
void enh_hdq_recolor(float rgb[3], int32_t species);
// Reads the palettes once per run; true when some image gave them.
bool enh_hdq_load_palettes();
// Forgets the palettes and the one load (tests).
void enh_hdq_reset_for_tests();
