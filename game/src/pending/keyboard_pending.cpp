// The naming keyboard's stand-in: the player is done at the first step, the text unchanged.
#include "pending/pending.h"

namespace {

NameKeyboardFinish g_finish = nullptr;

}  // namespace

void NameKeyboard_Open(int32_t, char*, NameKeyboardFinish finish) {
    g_finish = finish;
}

void NameKeyboard_Update() {
    if (NameKeyboardFinish finish = g_finish) {
        g_finish = nullptr;
        finish();
    }
}

void NameKeyboard_Draw() {}

void NameKeyboard_Close() {
    g_finish = nullptr;
}
