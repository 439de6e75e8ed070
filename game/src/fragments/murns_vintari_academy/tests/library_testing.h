// What the library pages' tests read and press: a message variable's text, a message, a tree's
// node by tag, a text node's entry, and one run of a screen with buttons newly pressed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "testing/ScreenHarness.h"

namespace LibraryTesting {

inline std::string Var(int32_t n) {
    char text[8], out[256] = {};
    std::snprintf(text, sizeof text, "#%02d", n);
    Msg_ExpandVars(out, sizeof out, text);
    return out;
}

inline std::string Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

inline UiNode* Node(int32_t script, const char* tag) {
    return AcademyLib_FindNode(Academy_GetTree(script), AcademyLib_Tag(tag));
}

inline int32_t Entry(UiNode* node) {
    return node != nullptr ? reinterpret_cast<UiTextNode*>(node)->message_entry : -1;
}

inline bool Shown(const UiNode* node) {
    return node != nullptr && (node->flags & kUiVisible) != 0;
}

inline bool Drawn(const UiNode* node) {
    return node != nullptr && (node->flags & kUiDraws) != 0;
}

// The screen's run routine with the buttons newly pressed (and repeating) and `held` held.
template <int32_t (*Run)()>
int32_t Step(uint16_t pressed, uint16_t held = 0) {
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    Testing::PadRecord().held = held;
    return Run();
}

}  // namespace LibraryTesting
