// What the order select calls of the additions: the battle reader's view of the screen.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct OrderSelectHooks {
    void (*reader_order_screen_end)() = nullptr;
    void (*reader_order_screen_frame)() = nullptr;
};
const OrderSelectHooks& OrderSelectHooks_Get();
void OrderSelectHooks_Set(const OrderSelectHooks& hooks);

void OrderSelectHooks_ReaderOrderScreenEnd();
void OrderSelectHooks_ReaderOrderScreenFrame();
