// The mobile-link record importer: the mobile-link screens name their widget records by console
// address, in the big-endian form their overlay keeps in the cartridge image. Each record is
// converted into the widget library's host form on first use (references followed through the
// same cache, callbacks resolved to host functions, materials left as the lifted image's bytes)
// and kept for the rest of the process, so that every later use of an address gets the same host
// record: one hash probe in a cache of 1,024 entries.
//
// Cartridge data are outside input: bytes that the image cannot supply print one line and give no
// record (a widget table missing a widget gives none, so its screen refuses to start); a list
// without its end stops after 256 records or at the image's end; a callback without host code
// prints one line and is left empty, and a widget table with such a callback anywhere in its
// widgets gives none too (its screen would take no input); a full cache prints one line and
// answers none for new records. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/widget_library/widget_records.h"
#include "host/address/link_tables.h"

Widget* mobile_import_widget(uint32_t address);
// n widget addresses into n + 1 references, the last null; null when a widget is missing or names
// a callback without host code (its own, its styles' or their selections').
Widget** mobile_import_widget_table(uint32_t address, uint32_t n);
// Fills a host style from its 44 cartridge bytes, importing its frame, selection, labels, images.
void mobile_import_style(WidgetStyle* style, const uint8_t* bytes);
WidgetSelection* mobile_import_selection(uint32_t address);
WidgetLabel* mobile_import_labels(uint32_t address);
WidgetImage* mobile_import_images(uint32_t address);
WidgetRect* mobile_import_rect(uint32_t address);
WidgetSpriteRef* mobile_import_sprite_ref(uint32_t address);
WidgetTextStyle* mobile_import_text_style(uint32_t address);
// (The widget's console address - base) / 52: its place in an array of widget records at base;
// 0xFFFFFFFF when no imported widget is that record.
uint32_t mobile_widget_index(const Widget* widget, uint32_t base);
void* mobile_pass_pointer(void* pointer);

// Where the importer reads: the image's bytes, the host code of an address and the lifted data
// that materials point into (the address layer's lift_get_image_bytes, lift_find_code and
// lift_pointer unless a test gives its own).
struct MobileImportLifter {
    const uint8_t* (*bytes)(uint32_t address, uint32_t length) = nullptr;
    LinkFunction (*code)(uint32_t address) = nullptr;
    void* (*pointer)(uint32_t address) = nullptr;
};
// Tests: another lifter (null: the address layer's) and an empty cache (its records freed).
void mobile_import_set_lifter_for_tests(const MobileImportLifter* lifter);
void mobile_import_reset_for_tests();
