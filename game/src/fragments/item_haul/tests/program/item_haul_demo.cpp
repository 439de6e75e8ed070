// The game's own program, its flow unchanged but for one thing: two seconds into play the human
// player delivers two items of one kind through the game's own scoring, so that the play frame the
// picture test reads back holds a combo burst beside the fields, stacks and runners the game draws
// by itself. The HUD's draw is wrapped at link time for that (the hook runs before the real draw).
#include "fragments/item_haul/item_haul.h"

extern "C" void __real__Z16ItemHaul_DrawHudv();

extern "C" void __wrap__Z16ItemHaul_DrawHudv() {
    static bool delivered = false;
    if (!delivered && gItemHaul.state == 4 && gHaulState.framesLeft == gItemHaul.fps * 58) {
        delivered = true;
        ItemHaul_Deliver(0, 3);
        ItemHaul_Deliver(0, 3);
    }
    __real__Z16ItemHaul_DrawHudv();
}
