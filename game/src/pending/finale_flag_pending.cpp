// The castle continues addition's last-cup flag of the finale (a unit of its own, so that the
// tests' fakes of the other castle hooks stay the only ones linked).
#include "pending/pending.h"

namespace {

bool g_finale_last_cup = false;

}  // namespace

bool enh_glc_finale_last_cup() {
    return g_finale_last_cup;
}
void enh_glc_set_finale_last_cup(bool flag) {
    g_finale_last_cup = flag;
}
