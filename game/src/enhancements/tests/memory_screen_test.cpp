// The memory screen's picture conversion and the frames in which it takes no buttons.
#include <gtest/gtest.h>

#include <cstdlib>

#include "enhancements/memory_screen.h"
#include "port/enhancements/Mailboxes.h"
#include "port/runtime/rt_env.h"

namespace {

TEST(MemoryScreen, PictureChannelsWidenTo8Bits) {
    // 31 -> 255, 30 -> 246, 1 -> 8, alpha bit -> 255 or 0.
    const uint16_t words[3] = {uint16_t(31 << 11 | 30 << 6 | 1 << 1 | 1), uint16_t(30 << 11), 0};
    uint8_t bytes[6];
    for (int i = 0; i < 3; i++) {
        bytes[2 * i] = uint8_t(words[i] >> 8);
        bytes[2 * i + 1] = uint8_t(words[i]);
    }
    uint32_t out[3];
    memory_picture_rgba(bytes, 3, out);
    EXPECT_EQ(out[0], 0xFF08F6FFu) << std::hex << out[0];  // red in the low byte
    EXPECT_EQ(out[1], 0x000000F6u);
    EXPECT_EQ(out[2], 0u);
}

TEST(MemoryScreen, NoListNoButtonsTaken) {
    memory_screen_reset_for_tests();
    enh_mailboxes_reset_for_tests();
    setenv("PORT_TRAINER_MEMORY", "1", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(memory_screen_frame(0), 0) << "no session: no trainers";
    EXPECT_EQ(memory_screen_frame(4), 0);
    setenv("PORT_TRAINER_MEMORY", "0", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(memory_screen_frame(0), 0);
    int32_t selected = 0;
    EXPECT_EQ(memory_screen_count(&selected), 0);
    MemoryScreenSnapshot s{};
    EXPECT_EQ(enh_take_memory_screen(&s), 0) << "nothing posted without trainers";
    unsetenv("PORT_TRAINER_MEMORY");
    rt_env_reset_for_tests();
}

}  // namespace
