// The Cup mode's final-cup flag, a unit of its own so that a screen reading it links none of the
// other castle hooks over the tests' fakes.
#include "enhancements/castle/glc_cup.h"

namespace {

bool g_final_cup = false;

}  // namespace

bool enh_glc_final_cup_flag() {
    return g_final_cup;
}
void enh_glc_set_final_cup_flag(bool on) {
    g_final_cup = on;
}
