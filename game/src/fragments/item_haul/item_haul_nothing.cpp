// The overlay's routines that do nothing, which its data may name as callbacks. Kept apart from
// the rest so that a program holding only the link tables does not take in the whole game.
// They are six.
#include "fragments/item_haul/item_haul.h"

void ItemHaul_Nothing0() {}
void ItemHaul_Nothing1() {}
void ItemHaul_Nothing2() {}
void ItemHaul_Nothing3() {}
void ItemHaul_Nothing4() {}
void ItemHaul_Nothing5() {}
