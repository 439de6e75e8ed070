/*
 * Keeps the mode state in file-level variables behind plain setters and getters, with no locking.
 * A mode change also records the mode it replaces, and the switch words are reached by number
 * through one bounds check.
 */
#include "kernel/mode.h"

#include <cstring>

namespace {

int32_t g_mode;
uint8_t g_previous;
uint8_t g_selected_port = 0xFF;
int32_t g_select_cursor;
int32_t g_menu_cursor;
int32_t g_title_answer;
// Row 0 is never handed out, so ids 1-7 index the rows directly.
uint8_t g_flags[8][2];

}  // namespace

bool Mode_Set(int32_t mode) {
    if (mode == g_mode) {
        // Setting the current mode again must not touch the previous one: after 2 then 5, a second
        // 5 still leaves 2 as previous.
        return false;
    }
    g_previous = uint8_t(g_mode);
    g_mode = mode;
    return true;
}
int32_t Mode_Get() {
    return g_mode;
}
int32_t Mode_GetPrevious() {
    return g_previous;
}
bool Mode_SetSelectedPort(int32_t port) {
    if (port < 0 || port > 3) {
        return false;
    }
    g_selected_port = uint8_t(port);
    return true;
}
int32_t Mode_GetSelectedPort() {
    return g_selected_port;
}
void Mode_SetSelectCursor(int32_t cursor) {
    g_select_cursor = cursor;
}
int32_t Mode_GetSelectCursor() {
    return g_select_cursor;
}
void Mode_SetMenuCursor(int32_t cursor) {
    g_menu_cursor = cursor;
}
int32_t Mode_GetMenuCursor() {
    return g_menu_cursor;
}
void Mode_SetTitleAnswer(int32_t answer) {
    g_title_answer = answer;
}
int32_t Mode_GetTitleAnswer() {
    return g_title_answer;
}

void GameFlags_Clear() {
    std::memset(g_flags, 0, sizeof g_flags);
}
uint8_t* GameFlags_GetByte(int32_t id) {
    return id >= 1 && id <= 7 ? g_flags[id] : nullptr;
}
bool GameFlags_Test(uint32_t code) {
    uint8_t* word = GameFlags_GetByte(int32_t(code >> 8));
    // Only the word's first byte is tested: code 0x0302 checks mask 0x02 in word 3. A word number
    // out of range tests false.
    return word != nullptr && (word[0] & (code & 0xFF)) != 0;
}

void Mode_ResetSelectedPort() {
    g_selected_port = 0xFF;
}

uint32_t gLabStep = 0;
ModelLoader* gLabModelLoader = nullptr;

void Mode_ResetState() {
    gLabStep = 0;
    gLabModelLoader = nullptr;
    g_mode = 0;
    g_previous = 0;
    g_selected_port = 0xFF;
    g_select_cursor = g_menu_cursor = 0;
    GameFlags_Clear();
}
