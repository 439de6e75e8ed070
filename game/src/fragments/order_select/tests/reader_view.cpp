// The order select's tests run the battle reader's view of the screen (its summary bars). The
// test support's installers name the additions only weakly, so the real view is taken into the
// program here, by name.
#include "enhancements/reader/battle_reader.h"

namespace {

[[gnu::used]] void (*const g_view[])() = {reader_order_screen_frame, reader_order_screen_end};

}  // namespace
