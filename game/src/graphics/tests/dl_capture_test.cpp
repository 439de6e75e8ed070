// The tests' display-list capture: calls followed in run order, branches, and the report of the
// first difference.
#include <gtest/gtest.h>

#include "testing/DlCapture.h"
#include "testing/GfxListBuilder.h"

namespace {

using Testing::AnyPointer;
using Testing::DlCapture;

TEST(DlCaptureTest, FollowsCallsAndBranchesInRunOrder) {
    Testing::GfxList leaf, branch, top;
    leaf.Op(0xFA, 0, 1).End();
    branch.Op(0xFA, 0, 2).End();
    // A called list that branches: the branch's list ends it, and the caller goes on.
    Testing::GfxList middle;
    middle.Op(0xFA, 0, 3).Branch(branch.data()).Op(0xFA, 0, 99).End();
    top.Op(0xFB, 0, 0).Call(leaf.data()).Call(middle.data()).Op(0xFD, 0, 0x1234).End().Op(0xFA, 0, 100);
    DlCapture got(top.data());
    EXPECT_TRUE(got.Matches({{0xFB000000, 0}, {0xFA000000, 1}, {0xFA000000, 3}, {0xFA000000, 2},
                             AnyPointer(0xFD000000)}));
    EXPECT_EQ(got.Count(0xFA), 3);
    EXPECT_FALSE(got.Truncated());

    const auto wrong = got.Matches({{0xFB000000, 0}, {0xFA000000, 1}, {0xFA000000, 4}});
    ASSERT_FALSE(wrong);
    EXPECT_NE(std::string(wrong.message()).find("first difference at command 2: expected FA000000 00000004, got "
                                                 "FA000000 00000003"),
              std::string::npos)
        << wrong.message();
    const auto short_list = got.Matches({{0xFB000000, 0}});
    EXPECT_NE(std::string(short_list.message()).find("expected the end"), std::string::npos);
}

TEST(DlCaptureTest, ALoopingListIsCutOff) {
    Testing::GfxList self;
    self.Op(0xFA, 0, 0).Op(0xFA, 0, 0).End();
    Gfx* cmds = self.data();
    cmds[1] = Gfx{0xDE000000, uint64_t(uintptr_t(cmds))};  // calls itself
    DlCapture got(cmds);
    EXPECT_TRUE(got.Truncated());
    EXPECT_EQ(got.size(), size_t(DlCapture::kMaxDepth + 1));
}

} // namespace
