// The box dash's area ("box-dash"): fragment61's window with a game template of four players riding
// the ring at radius 130 on their seats (a quarter turn apart), the box open as at the end of a
// round, the players' bits, the approach step and look-ahead, and the pre-game page's layout 105.
#include <cstring>

#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

void BoxDashArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment61;
    FragmentWindow w(base, 0xD850);  // to the end of the players' bits
    const uint32_t game = base + 0xD384;
    for (uint32_t p = 0; p < 4; p++) {
        const float angle = 1.5707964f * float(p);
        w.PutFloat(base + 0xD1FC + 4 * p, angle);  // the seats
        w.Put32(base + 0xD838 + 4 * p, 1u << p);
        w.Put32(game + 0x34 + 4 * p, 2);  // riding
        w.PutFloat(game + 0x48 + 4 * p, 130.0f);
        w.PutFloat(game + 0x58 + 4 * p, angle);
    }
    w.Put32(game + 0x04, 0xFFFFFFFFu);  // no prize kind before the first round
    w.Put32(game + 0x08, 0xFFFFFFFFu);
    w.Put32(game + 0x44, 1);  // the box open, as a round leaves it
    w.PutFloat(base + 0xD1F4, 5.0f);  // the approach step
    w.PutFloat(base + 0xD1F8, 2.0f);  // the look-ahead
    const Bytes image = w.Image();
    if (cart.Has("fragment61")) {
        cart.Replace("fragment61", image);
    } else {
        cart.Place(kRomStart_fragment61, image, "fragment61");
    }
    cart.SetArchiveFile(3, 105, MiniGamePreGamePage());
}

}  // namespace SynthCart
