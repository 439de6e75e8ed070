// The screen services the widget library's stand-in fades and loads with: a unit of its own, so
// that a test's fake widget library stands in for the whole stand-in beside them.
#include "pending/pending.h"

namespace {

WidgetServices g_services;

}  // namespace

const WidgetServices& Widget_Services() {
    return g_services;
}

void Widget_SetServices(const WidgetServices& services) {
    g_services = services;
}
