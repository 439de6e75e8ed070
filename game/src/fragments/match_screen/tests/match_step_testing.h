// What the tests of the board's steps share: the sounds read back from the recorder of the fakes,
// and a cleared board that is on, with its context, record and the first pad set by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "kernel/input.h"
#include "kernel_testing.h"

namespace MatchTesting {

// The sound events played since the mark (an index into the recorder).
inline std::vector<SoundEvent> SoundsSince(size_t mark) {
    return KernelTesting::RecordedEffects(mark);
}
inline size_t Mark() {
    return KernelTesting::Recorder::Get().Entries().size();
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        board = MatchScreen_Board();
        std::memset(board, 0, sizeof(MatchBoard));
        context.record = &record;
        context.result = 99;
        board->context = &context;
        board->flags = kBoardOn;
        saved_pad = KernelTesting::PutPad(0, &pad);
    }
    void TearDown() override { KernelTesting::PutPad(0, saved_pad); }

    MatchBoard* board = nullptr;
    MatchScreenContext context{};
    MatchRecord record{};
    InputPad pad{};
    InputPad* saved_pad = nullptr;
};

}  // namespace MatchTesting
