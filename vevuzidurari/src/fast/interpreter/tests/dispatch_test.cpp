// The command loop: calls and branches, microcode switches, the port table's precedence, the
// skip rule of path commands, unknown opcodes, the address rule and the run limits.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "fast/GfxDebugger.h"

using namespace Fast;
using Testing::GfxList;

namespace {

// A command whose effect is visible: the environment colour's red byte.
GfxList& Mark(GfxList& l, uint8_t red) {
    // EnvColor takes the whole colour word with red in its top byte, so Mark(l, 7) writes
    // 0x07000000 and leaves green, blue and alpha at 0. The tests read the byte back as
    // env_color.r; the last Mark that ran decides it.
    return l.EnvColor(static_cast<uint32_t>(red) << 24);
}

}  // namespace

TEST_F(InterpreterTest, CallsResumeAfterTheCallerAndBranchesReturnPastTheirCaller) {
    GfxList target;  // reached by a branch: ends, and the caller of the branching list continues
    Mark(target, 3).End();
    GfxList branching;
    branching.Branch(target.data());
    Mark(branching, 99).End();  // never reached
    GfxList callee;
    Mark(callee, 1).End();
    GfxList top;
    top.Call(callee.data());
    top.Call(branching.data());
    Mark(top, 7).End();

    Run(top);
    // 7 comes from the last command of top. Had top ended with its first call, red would still be
    // 1, and had the branch taken top down with it, red would be 3.
    EXPECT_EQ(rdp().env_color.r, 7);
    EXPECT_TRUE(gfx_display_list_stack().Empty());
    EXPECT_TRUE(gfx_display_list_stack().CallPath().empty());
}

TEST_F(InterpreterTest, AChainOfBranchedListsDrawsWhatOneFlatListDraws) {
    // 300 lists, each drawing one triangle of its own and branching to the next: a branch replaces
    // the list, so the chain is one level deep however long it is, and its caller goes on after it.
    constexpr int kLists = 300;
    // The scale keeps all triangles well inside the view: x runs from -20 to 49 and y from 0 to
    // 40, which become at most 0.49 and 0.40, with w staying 1.
    const float scale[4][4] = {{0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, 0.01f, 0}, {0, 0, 0, 1}};
    const Testing::ConsoleMatrix projection = Testing::ConsoleMatrix::FromFloats(scale);
    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    std::vector<Testing::ConsoleVertex> vertices;
    // The bound is inclusive: triangles 0 to 299 belong to the lists of the chain, and triangle
    // 300 is the one the caller draws after the chain has returned.
    for (int i = 0; i <= kLists; i++) {
        // x repeats every 40 triangles (i = 0 gives -20, i = 39 gives 19, i = 40 gives -20 again)
        // and the height below repeats every 7, so neighbouring triangles differ and a lost or
        // swapped one changes the vertex data.
        const auto x = static_cast<int16_t>(i % 40 - 20);
        vertices.push_back({x, 0, 0, 0, 0, 0, {255, 255, 255, 255}});
        vertices.push_back({static_cast<int16_t>(x + 30), 0, 0, 0, 0, 0, {255, 255, 255, 255}});
        vertices.push_back({x, static_cast<int16_t>(i % 7 * 5 + 10), 0, 0, 0, 0, {255, 255, 255, 255}});
    }
    auto begin = [&](GfxList& l) {
        l.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2).Matrix(&identity, G_MTX_LOAD_F3DEX2);
    };
    // Each draw reloads vertex slots 0 to 2 from its own three entries, so triangle i reads
    // vertices 3 * i to 3 * i + 2. The lists keep pointers into the vector, which is why it is
    // filled completely before any list is built.
    auto draw = [&](GfxList& l, int i) { l.Vertices(&vertices[3 * static_cast<size_t>(i)], 3, 0).Tri1(0, 1, 2); };
    auto finish = [&](GfxList& l) {
        draw(l, kLists);
        Mark(l, 7).End();
    };

    std::vector<GfxList> chain(kLists);
    // Built from the last list to the first: a branch stores the address of the next list's
    // commands, so that list must already be complete, because appending to it later could move
    // them.
    for (int i = kLists - 1; i >= 0; i--) {
        draw(chain[size_t(i)], i);
        if (i + 1 < kLists) {
            chain[size_t(i)].Branch(chain[size_t(i) + 1].data());
        } else {
            chain[size_t(i)].End();
        }
    }
    GfxList chained;
    begin(chained);
    chained.Call(chain[0].data());
    finish(chained);
    GfxList flat;
    begin(flat);
    for (int i = 0; i < kLists; i++) {
        draw(flat, i);
    }
    finish(flat);

    Testing::LogCapture capture;
    Run(flat);
    // A copy is taken because the recording is cleared before the second run.
    const std::vector<float> flatFloats = api.vertexFloats;
    const size_t flatTriangles = api.trianglesDrawn;
    // 300 triangles from the lists plus the caller's own. Checking the flat run first makes sure
    // the comparison below is not between two empty recordings.
    ASSERT_EQ(flatTriangles, size_t(kLists) + 1);
    api.vertexFloats.clear();
    api.trianglesDrawn = 0;
    // Cleared so that the 7 checked below has to come from the chained run and is not left over
    // from the flat one.
    rdp().env_color.r = 0;
    interp->BeginFrame();
    Run(chained);
    // Nesting is cut off at depth 257, as the looping test shows, so 300 branches that each added
    // a level would be abandoned here.
    EXPECT_FALSE(capture.Has("abandoned"));
    EXPECT_EQ(api.trianglesDrawn, flatTriangles);
    EXPECT_EQ(api.vertexFloats, flatFloats);
    EXPECT_EQ(rdp().env_color.r, 7);
    EXPECT_TRUE(gfx_display_list_stack().Empty());
    EXPECT_TRUE(gfx_display_list_stack().CallPath().empty());
}

TEST_F(InterpreterTest, BranchToNullEndsTheCurrentList) {
    GfxList inner;
    // A null branch target acts like an end command: inner stops without reaching its Mark of 5,
    // and top goes on to set 6.
    inner.BranchRaw(0);
    Mark(inner, 5).End();
    GfxList top;
    top.Call(inner.data());
    Mark(top, 6).End();
    Run(top);
    EXPECT_EQ(rdp().env_color.r, 6);
}

TEST_F(InterpreterTest, LoadUcodeSwitchesTablesAndZeroesFogUpToF3dex2) {
    struct Case {
        uint32_t ucode;
        bool fogZeroed;
        const char* name0xB5;
    };
    const Case cases[] = {{UCODE_F3DEX, true, "G_QUAD"}, {UCODE_S2DEX, false, nullptr}, {UCODE_F3D, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ucode);
        // The microcode loaded by a list stays selected after the run, so each case has to go back
        // to F3DEX2, the table in which its fog command is encoded.
        gfx_select_ucode(UCODE_F3DEX2);
        GfxList list;
        // End() writes F3DEX2's 0xDF, but the commands after LoadUcode are looked up in the table
        // just selected, so the end is written raw.
        list.Fog(100, -20).LoadUcode(c.ucode).Raw(0xB8000000, 0);  // F3D's G_ENDDL
        Testing::LogCapture capture;
        Run(list);
        EXPECT_EQ(gfx_current_ucode(), c.ucode);
        // The list first sets 100 and -20, so zeros prove that the switch cleared them. S2DEX is
        // the case that must leave both as they were.
        EXPECT_EQ(rsp().fog_mul, c.fogZeroed ? 0 : 100);
        EXPECT_EQ(rsp().fog_offset, c.fogZeroed ? 0 : -20);
        const char* name = GfxGetOpcodeName(0xB5);
        // A missing name is a null pointer on both sides. Both are turned into empty strings,
        // since a std::string must not be built from null.
        EXPECT_EQ(name == nullptr ? std::string() : std::string(name), c.name0xB5 ? c.name0xB5 : "");
    }
}

TEST_F(InterpreterTest, PortTableWinsAndPathCommandsWithImplausibleOperandsAreSkipped) {
    Testing::LogCapture capture;
    GfxList list;
    list.Op(G_TRI1_NVR, 0, 0);                // no microcode defines 0x26
    list.Op(G_DL_NVR_FILEPATH, 0, 0x8000);    // skipped without a word
    // The two operands stand for the two ends of the plausibility check: 0x8000 is too low and 1
    // << 48 too high to be taken for a pointer to a path. Neither may be read as a string.
    list.Op(G_DL_NVR_FILEPATH, 0, 1ull << 48);
    list.Op(G_SETGRAYSCALE, 0, 1);
    Mark(list, 9).End();
    Run(list);
    // Grayscale and the 9 are set behind the skipped commands, so they show that each skip moved
    // on by one command and did not end the list.
    EXPECT_TRUE(rdp().grayscale);
    EXPECT_EQ(rdp().env_color.r, 9);
    EXPECT_FALSE(capture.Has("Unhandled"));
    EXPECT_STREQ(GfxGetOpcodeName(0x26), "G_TRI1_NVR");
    EXPECT_STREQ(GfxGetOpcodeName(0x31), "G_DL_NVR_HASH");
}

TEST_F(InterpreterTest, HashListBranchIsNeverSkippedByThePathRule) {
    // 0x31 in its branch form jumps straight to its w1, whatever its value.
    GfxList target;
    Mark(target, 4).End();
    GfxList list;
    // Bit 16 of w0 selects the branch form, which replaces the current list instead of nesting.
    list.Op(G_DL_NVR_HASH, 1u << 16, GfxList::Ptr(target.data()));
    Mark(list, 8).End();
    Run(list);
    // 8 would mean that the command was skipped, or that it acted as a call and came back.
    EXPECT_EQ(rdp().env_color.r, 4);
}

TEST_F(InterpreterTest, InvalidUcodeSkipsUnknownOpcodesAndGoesOn) {
    gfx_select_ucode(7);
    Testing::LogCapture capture;
    GfxList list;
    list.Raw(0xDA000000, 0).Raw(0xB8000000, 0);  // a microcode opcode, then F3D's end: both skipped
    Mark(list, 2);
    // While microcode 7 is selected, End()'s 0xDF would be skipped like the other microcode
    // opcodes and the run would go past the list. A valid microcode must be loaded first;
    // LoadUcode and the colour command work without one.
    list.LoadUcode(UCODE_F3DEX2).End();
    Run(list);
    EXPECT_EQ(rdp().env_color.r, 2);
    // One report for each of the two raw commands.
    EXPECT_EQ(capture.Count("invalid ucode: 7"), 2u);
    // The list has left F3DEX2 selected, so names are looked up in its table: 0xB8 has none there,
    // while 0xFB belongs to the commands shared by the microcodes.
    EXPECT_EQ(GfxGetOpcodeName(0xB8), nullptr);
    EXPECT_STREQ(GfxGetOpcodeName(0xFB), "G_SETENVCOLOR");
}

TEST_F(InterpreterTest, UnknownOpcodeEndsOnlyTheInnermostList) {
    Testing::LogCapture capture;
    GfxList inner;
    // With a valid microcode an unknown opcode ends its list, unlike under an invalid one, where
    // it is skipped. The Mark of 1 is therefore not reached and top resumes with 2.
    inner.Raw(0x04000000, 0);  // 0x04 means nothing to F3DEX2
    Mark(inner, 1).End();
    GfxList top;
    top.Call(inner.data());
    Mark(top, 2).End();
    Run(top);
    EXPECT_EQ(rdp().env_color.r, 2);
    EXPECT_TRUE(capture.Has("Unhandled OP code: 0x4, for loaded ucode: 4"));
}

TEST_F(InterpreterTest, AUnresolvedCallTargetIsAbandonedAndTheCallerContinues) {
    GfxList top;
    // Without a hook an even value is not treated as segmented, so the target stays a small number
    // that cannot be read as a list. The call is dropped and the next command of top runs.
    top.CallRaw(0x06001000);  // no hook, no segment: stays a console address
    Mark(top, 5).End();
    Run(top);
    EXPECT_EQ(rdp().env_color.r, 5);
}

namespace {

uint8_t gHookTarget[64];
std::vector<uint32_t> gHookCalls;

void* FakeHook(uint32_t address) {
    gHookCalls.push_back(address);
    // Resolves exactly one address. Null for the others stands for a failed lookup, which the
    // address rule turns into 0.
    return address == 0x80001000u ? gHookTarget : nullptr;
}

}  // namespace

TEST_F(InterpreterTest, AddressRule) {
    uint8_t segmentBase[64];
    const uintptr_t seg = reinterpret_cast<uintptr_t>(segmentBase);
    const uintptr_t hooked = reinterpret_cast<uintptr_t>(gHookTarget);
    // Only segment 6 is set. Bits 24 and up hold the segment number and the low 24 bits the
    // offset, so 0x06000010 becomes seg + 0x10, while 0x05000010 finds an empty entry.
    interp->run.segments[6] = seg;
    struct Case {
        const char* what;
        bool hook;
        uint64_t raw;
        uintptr_t expected;
    };
    // Bit 0 marks a segmented address when there is no hook: 0x06000021 loses the mark and becomes
    // seg + 0x20. A host pointer can be odd as well and must come back unchanged, mark included.
    const uintptr_t hostOdd = seg | 1;
    const Case cases[] = {
        {"segmented, set segment", true, 0x06000010, seg + 0x10},
        {"sign-extended resident address through the hook", true, 0xFFFFFFFF80001000ull, hooked},
        {"unset segment goes to the hook (which fails)", true, 0x05000010, 0},
        {"zero", true, 0, 0},
        {"host pointer", true, seg, seg},
        {"no hook: odd value is a marked segmented address", false, 0x06000021, seg + 0x20},
        {"no hook: odd value of an unset segment stays", false, 0x05000021, 0x05000021},
        {"odd host pointer is never taken for a segment", false, hostOdd, hostOdd},
        {"odd value above segment 15 stays", false, 0x16000021, 0x16000021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx_address_hook = c.hook ? FakeHook : nullptr;
        EXPECT_EQ(gfx_resolve_address(interp.get(), c.raw), c.expected);
    }
    // An odd host pointer whose bits 24-31 would name a segment entry of 16 or more: the table
    // has only 16 entries, nothing outside them is read.
    for (int i = 0; i < 16; i++) {
        interp->run.segments[i] = seg;
    }
    // The last case left the hook unset, so the rule for marked addresses applies. With all 16
    // entries filled, an unchanged result cannot be explained by an empty segment.
    EXPECT_EQ(gfx_resolve_address(interp.get(), hostOdd), hostOdd);
}

TEST_F(InterpreterTest, ALoopingListIsAbandonedByCommandCountAndByDepth) {
    Testing::LogCapture capture;
    // Branching back to its own start: the list runs until the command limit.
    GfxList longLoop;
    // One pass is 150001 commands with the branch. Thirteen passes make 1950013, so the limit of
    // 2000000 falls inside the fourteenth.
    for (int i = 0; i < 150000; i++) {
        longLoop.Op(G_RDPPIPESYNC, 0, 0);
    }
    longLoop.BranchRaw(0);
    // The list's own address is patched in after the last append, because appending can move the
    // commands.
    longLoop.cmds.back().w1 = GfxList::Ptr(longLoop.data());
    Run(longLoop);
    EXPECT_EQ(capture.Count("abandoned after 2000000 commands"), 1u);

    // A list that calls itself nests until the depth limit.
    GfxList selfCall;
    selfCall.CallRaw(0).End();
    selfCall.cmds[0].w1 = GfxList::Ptr(selfCall.data());
    Run(selfCall);
    // The capture spans both runs, so two means one report per run: the command limit above and
    // the depth limit here.
    EXPECT_EQ(capture.Count("abandoned"), 2u);
    EXPECT_TRUE(capture.Has("at depth 257"));
    EXPECT_TRUE(gfx_display_list_stack().Empty());
}

namespace {

// The offsets of the records a diagnostic printed around a command ("  +1: ...", "    -3: ...",
// "  [badctx]  +0: ...").
std::vector<int> ContextOffsets(const std::string& err) {
    // Offsets are returned in printed order with duplicates kept, so a comparison also checks the
    // order of the records.
    std::vector<int> offsets;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find_first_not_of(' ');
        // The tag with its trailing space is 9 characters long. For "  [badctx]  +0: ..." the
        // search goes on behind it and stops at the plus sign.
        if (at != std::string::npos && line.compare(at, 9, "[badctx] ") == 0) {
            at = line.find_first_not_of(' ', at + 9);
        }
        // The npos test must come first: a blank line, or one with nothing behind the tag, has no
        // character to look at.
        if (at == std::string::npos || (line[at] != '+' && line[at] != '-')) {
            continue;
        }
        size_t end = line.find(':', at);
        if (end == std::string::npos) {
            continue;
        }
        std::string number = line.substr(at, end - at);
        // Spaces between sign and digits are dropped before std::stoi, which reads "+1" as 1 and
        // "-3" as -3 but throws when no digits follow the sign.
        number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
        offsets.push_back(std::stoi(number));
    }
    return offsets;
}

}  // namespace

TEST_F(InterpreterTest, BadCommandReportsPrintOnlyTheReadableRecordsOfTheList) {
    // Each list starts at its bad command, after other readable records, and ends right before a
    // page that cannot be read: the report shows the list's records from the bad one on, and
    // nothing of the page or of what lies before the list.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Any read beyond the first page now faults, so a report that runs past the end of the list
    // crashes the test instead of printing stray data.
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    const uint64_t kKseg0 = 0xFFFFFFFF80000000ull, kKseg1 = 0xFFFFFFFFA0000000ull;
    struct Case {
        const char* what;
        const char* tag;
        const char* env;     // a switch the report needs
        // Used as the base of segment 6, so 0x06000000 resolves to the start of that console
        // range. With 0 there is neither a hook nor a segment and the address stays as it is.
        uint64_t segment6;   // 0: no address hook
        std::function<void(GfxList&)> build;
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {"unknown opcode ends the list", "[badop]", nullptr, 0, [](GfxList& l) { l.Raw(0x04000000, 0); }, {0}},
        {"vertices at an unresolved address", "[badvtx]", nullptr, kKseg0,
         [](GfxList& l) { l.VerticesRaw(0x06000000, 4, 0).End(); }, {0, 1}},
        {"texture image in uncached memory", "[badtimg]", nullptr, kKseg1,
         [](GfxList& l) { l.SetTextureImage(0, 2, 1, 0x06000000).End(); }, {0, 1}},
        {"texture image at a console address", "[badctx]", "PORT_BADTIMG_CTX", 0,
         [](GfxList& l) { l.SetTextureImage(0, 2, 1, 0x06000000).End(); }, {0, 1}},
        {"load from an unresolved texture image", "[badload]", nullptr, kKseg0,
         [](GfxList& l) { l.SetTextureImage(0, 2, 1, 0x06000000).SetTile(7, 0, 2, 0, 0).LoadBlock(7, 255, 0).End(); },
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Constructed only for a case that names a switch, and destroyed at the end of the round,
        // so the switch does not reach the next case.
        std::optional<ScopedEnv> env;
        if (c.env != nullptr) {
            env.emplace(c.env, "1");
        }
        // The unary plus turns the lambda into a plain function pointer, which the conditional
        // needs to find a common type with nullptr.
        gfx_address_hook = c.segment6 != 0 ? +[](uint32_t) -> void* { return nullptr; } : nullptr;
        interp->run.segments[6] = c.segment6;
        GfxList built;
        c.build(built);
        // Counting back from the page boundary puts the last command directly before the
        // unreadable page: a list of four starts four records before it.
        auto* list = reinterpret_cast<Gfx*>(pages + page) - built.size();
        // The space before the list is filled with valid commands, which also overwrites the
        // previous case's list. A report that looked backwards could read them and would show
        // negative offsets.
        for (Gfx* r = reinterpret_cast<Gfx*>(pages); r < list; r++) {
            *r = {(uint64_t(G_SETENVCOLOR) << 24), 0xAB};
        }
        std::copy(built.cmds.begin(), built.cmds.end(), list);
        testing::internal::CaptureStderr();
        interp->Run(list);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.tag), std::string::npos) << err;
        // Offset 0 is the list's first record. For the failed load that is the texture image
        // command, not the load itself, so the records run from 0 to 3.
        EXPECT_EQ(ContextOffsets(err), c.offsets) << err;
    }
    interp->run.segments[6] = 0;
    munmap(pages, 2 * page);
}

namespace {

class BreakAt : public GfxDebugger {
  public:
    const Gfx* at = nullptr;
    // Counts the queries; mutable because HasBreakPoint is const.
    mutable size_t asked = 0;
    bool IsDebugging() const override { return true; }
    bool HasBreakPoint(const std::vector<const Gfx*>& path) const override {
        asked++;
        // The last entry of the path is the command about to run in the innermost list. The empty
        // test guards back(), which is undefined on an empty vector.
        return !path.empty() && path.back() == at;
    }
};

}  // namespace

TEST_F(InterpreterTest, DebuggerBreakpointStopsBeforeTheCommand) {
    GfxList list;
    Mark(list, 1);
    Mark(list, 2);
    Mark(list, 3).End();
    auto debugger = std::make_shared<BreakAt>();
    debugger->at = list.at(2);
    interp->SetGfxDebugger(debugger);
    Run(list);
    EXPECT_EQ(rdp().env_color.r, 2);
    // One query before each command: two answered no and ran, the third answered yes, so its Mark
    // of 3 did not.
    EXPECT_EQ(debugger->asked, 3u);
    EXPECT_EQ(log.Count("StartDrawToFramebuffer"), 2u);  // the run's start and its finish
}

TEST_F(InterpreterTest, OpenAndCloseMarkers) {
    static const char kFile[] = "game/src/screen.c";
    Testing::LogCapture capture;
    GfxList list;
    list.Noop(7, 120, GfxList::Ptr(kFile)).Noop(7, 130, GfxList::Ptr(kFile)).Noop(8, 131);
    list.Noop(80, 1).Noop(82, 2).Noop(83, 1).End();
    Run(list);
    ASSERT_EQ(gfx_display_list_stack().Disps().size(), 1u);
    EXPECT_EQ(gfx_display_list_stack().Disps()[0].line, 120);
    EXPECT_TRUE(interp->run.noop_flag_80);
    EXPECT_EQ(interp->run.hud_anchor, 1);
    EXPECT_TRUE(interp->run.scene3d_marked);
    EXPECT_FALSE(capture.Has("CLOSE_DISPS"));

    GfxList unmatched;
    unmatched.Noop(8, 5).End();
    Run(unmatched);
    EXPECT_TRUE(capture.Has("CLOSE_DISPS without matching open"));
    EXPECT_FALSE(interp->run.noop_flag_80);  // per-run flags start cleared
    EXPECT_EQ(interp->run.hud_anchor, 0);
}

TEST_F(InterpreterTest, HudAnchorValuesAndItsSwitch) {
    const std::pair<uint32_t, int32_t> cases[] = {{1, -1}, {2, 1}, {3, 2}, {4, 0}, {0, 0}};
    for (const auto& [value, anchor] : cases) {
        GfxList list;
        list.Noop(82, value).End();
        Run(list);
        EXPECT_EQ(interp->run.hud_anchor, anchor) << value;
    }
    // Value 1 gave -1 in the loop above and gives 0 with the switch set. The same interpreter is
    // used, so the switch is not fixed when it is created.
    ScopedEnv off("PORT_NO_HUD_ANCHOR", "1");
    GfxList list;
    list.Noop(82, 1).End();
    Run(list);
    EXPECT_EQ(interp->run.hud_anchor, 0);
}
