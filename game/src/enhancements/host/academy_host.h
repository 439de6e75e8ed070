// The academy's host as the castle's extra trainer 1 (text group 255): his class and trainer names
// (message files 41 and 42, entry 199), his battle lines (message file 331, which the game does not
// have: 40 entries, each "<FACE,67,0>" and a system text in the text language), when he says them,
// and his face (picture file 67) made from the academy's picture. Game main thread, and the battle
// thread for the line hooks, under the run token.
//
// The academy host as extra trainer 1: his class and trainer names (message files 41 and 42, entry
// 199) and his 40 lines of message file 331 (each "<FACE,67,0>" and a system text of `port_lang` in
// the text language, cut at a character within 320 bytes) for the kernel's message loader, whether
// he says a line (`enh_host_has_line`, `enh_host_line_filter`), his remarks after a move
// (`enh_host_special_event`) and his face (picture file 67, boxed down from the academy's sprite
// file 156, texture 2, into the frame of picture file 49; none when it is missing). The battle's
// notes of a critical hit and a turn's end are a unit of their own (`academy_host_events.*`).
#pragma once

#include <cstdint>

// The kernel's message and sprite loaders ask first: a text (null: the game's own), a file's entry
// count (0: the game's own file), a picture (handled set when the file is the host's).
const char* enh_host_text(int32_t file, int32_t entry);
int32_t enh_host_text_count(int32_t file);
void* enh_host_picture(void* buffer, int32_t file, int32_t unused, int32_t* handled);

bool enh_is_academy_host(int32_t group);
bool enh_host_has_line(int32_t side, int32_t group, int32_t entry);
bool enh_host_line_filter(int32_t group, int32_t kind, int32_t value, int32_t move_type, int32_t type1,
                          int32_t type2);
// The host's remark after a move hits: the entry (-1 none); *side 1 the attacker says it, 0 the
// defender.
int32_t enh_host_special_event(int32_t attacker_group, int32_t defender_group, int32_t move, int32_t type1,
                               int32_t type2, int32_t second_flag, int32_t* side);

// The face's state: 0 not built, 1 built, -1 failed; and a rebuild for tests.
int32_t enh_host_picture_state();
void enh_host_reset_for_tests();
