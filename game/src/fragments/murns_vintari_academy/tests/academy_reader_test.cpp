// The lesson reader on the booted kernel over the synthetic image (book 0 of three lessons from
// the academy's test map): the index, the pages and their turns, the quiz offer, the ways back,
// the sound triggers and the reader's faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

UiNode* Root(int32_t script) {
    for (int32_t i = 0; i < kLessonScriptLimit; i++) {
        if (gAcademyLessonScripts[i] == script) {
            return gAcademyReader.trees[i].root;
        }
    }
    return nullptr;
}

bool Shown(int32_t script) {
    UiNode* root = Root(script);
    return root != nullptr && (root->flags & kUiVisible) != 0;
}

// One frame of the reader as the loop runs it (the run, then the draw that calls the callbacks),
// with the buttons newly pressed (and repeating) and held.
int32_t Frame(uint16_t pressed = 0, uint16_t held = 0) {
    InputPad* pad = &Testing::PadRecord();
    pad->pressed = pressed;
    pad->repeat = pressed;
    pad->held = uint16_t(held | pressed);
    const int32_t r = Academy_RunLessonReader();
    Academy_DrawFrame();
    pad->pressed = pad->repeat = pad->held = 0;
    return r;
}

// Frames without input for as long as a trigger of the page sounds.
void Quiet() {
    for (int32_t i = 0; i < 40; i++) {
        Frame();
    }
}

// Frames without input until the page stands still.
void Settle() {
    for (int32_t i = 0; i < 60 && gAcademyReader.scrolling != 0; i++) {
        Frame();
    }
    Frame();
}

class LessonReader : public Testing::AcademyTest {
protected:
    // The academy on the reader of book 0, drawn once.
    void OpenReader(int32_t argument = 0) {
        Open(argument);
        Start();
        gAcademyLessonStart = {};
        gAcademyCourseBoard = {};
        Academy_SetScreen(3);
        Frame();
        Frame();
    }
    // Opens the first lesson from the index (page 150).
    void OpenFirstLesson() {
        ASSERT_EQ(Frame(kA), 3);
        ASSERT_EQ(gAcademyReader.mode, 1);
        Frame();
        Frame();
    }
};

TEST_F(LessonReader, TheIndexMovesSilentlyAtItsEndsAndOpensAnEntry) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenReader();
        AcademyReader& r = gAcademyReader;
        ASSERT_EQ(r.state, 4);
        EXPECT_EQ(r.current_script, 89);
        EXPECT_EQ(r.current_entry, AcademyLib_Tag("len1"));
        EXPECT_TRUE(Shown(89) && Shown(49) && Shown(4) && Shown(88));
        EXPECT_FALSE(Shown(48) || Shown(150) || Shown(66));
        struct Step {
            uint16_t pressed;
            const char* entry;
            std::vector<SoundEvent> sounds;
        };
        const Step steps[] = {{kUp, "len1", {}},
                              {kDown, "len2", {kSoundEventCursor}},
                              {kDown, "len3", {kSoundEventCursor}},
                              {kDown, "len3", {}},
                              {kUp, "len2", {kSoundEventCursor}}};
        for (const Step& s : steps) {
            const size_t mark = Testing::RecordMark();
            Frame(s.pressed);
            EXPECT_EQ(r.current_entry, AcademyLib_Tag(s.entry)) << s.entry;
            EXPECT_EQ(Testing::SoundsSince(mark), s.sounds) << s.entry;
            Frame();
        }
        const size_t mark = Testing::RecordMark();
        EXPECT_EQ(Frame(kA), 3);
        EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventAcademyOpen, SoundEvent(220)}))
            << "the page's event trigger";
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.current_script, 151);
        EXPECT_EQ(r.depth, 1u);
        EXPECT_EQ(r.page, 1);
        EXPECT_EQ(r.page_count, 3);
        EXPECT_TRUE(Shown(151) && Shown(48));
        EXPECT_FALSE(Shown(89) || Shown(49));
        EXPECT_EQ(gAcademy.lesson_region_pushed, 1);
        // B on the page: refused while a trigger sounds; back to the index, and B there leaves to
        // the board on the lesson cell.
        Frame();
        Frame();
        EXPECT_EQ(Frame(kB), 3);
        EXPECT_EQ(r.mode, 1);
        Quiet();
        EXPECT_EQ(Frame(kB), 3);
        EXPECT_EQ(r.mode, 0);
        EXPECT_EQ(r.depth, 0u);
        EXPECT_TRUE(Shown(89));
        EXPECT_EQ(gAcademy.lesson_region_pushed, 0);
        Frame();
        Frame();
        EXPECT_EQ(Frame(kB), 36);
        EXPECT_EQ(gAcademyCourseBoard.return_mark, 1);
        EXPECT_EQ(gAcademyCourseBoard.return_course, 0);
        EXPECT_EQ(gAcademyCourseBoard.return_rank, 0);
        Close();
    }));
}

TEST_F(LessonReader, PagesTurnAtMost19PixelsAFrameAndIgnoreWhatTheyMust) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenReader();
        OpenFirstLesson();
        Quiet();
        AcademyReader& r = gAcademyReader;
        // Page up on page 1: no turn, no sound.
        size_t mark = Testing::RecordMark();
        Frame(kUp);
        EXPECT_EQ(r.page, 1);
        EXPECT_TRUE(Testing::SoundsSince(mark).empty());
        // A page turn refused while a cry sounds.
        gAcademyTriggers.cry_playing = 1;
        Frame(kDown);
        EXPECT_EQ(r.page, 1);
        gAcademyTriggers.cry_playing = 0;
        // Down turns a page: the offset moves by at most 19 a frame and stays in range.
        mark = Testing::RecordMark();
        Frame(kDown);
        EXPECT_EQ(r.page, 2);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyPage});
        int32_t last = r.y_offset, largest = 0;
        for (int32_t i = 0; i < 40 && r.scrolling != 0; i++) {
            Frame();
            largest = std::max(largest, last - r.y_offset);
            last = r.y_offset;
        }
        EXPECT_EQ(r.y_offset, -r.window_height);
        EXPECT_EQ(largest, 19);
        // The last page: A while it still scrolls, and A or B with a direction held, do nothing.
        Frame(kDown);
        EXPECT_EQ(r.page, 3);
        Frame(kA);
        EXPECT_EQ(r.mode, 1) << "A while scrolling";
        Settle();
        EXPECT_EQ(r.y_offset, -r.content_height);
        Frame(kDown);
        EXPECT_EQ(r.page, 3) << "down at the end";
        Frame(kA, kLeft);
        EXPECT_EQ(r.mode, 1) << "A with left held";
        EXPECT_EQ(Frame(kB, kUp), 3);
        EXPECT_EQ(r.mode, 1) << "B with up held";
        // A: the offer; its choice; yes asks for the quiz on this lesson.
        mark = Testing::RecordMark();
        Frame(kA);
        EXPECT_EQ(r.mode, 2);
        Frame(kRight);
        Frame(kRight);
        Frame(kLeft);
        EXPECT_EQ(Testing::SoundsSince(mark),
                  (std::vector<SoundEvent>{kSoundEventAcademyConfirm, kSoundEventCursor, kSoundEventCursor}));
        EXPECT_EQ(r.choice, 0);
        EXPECT_EQ(Frame(kA), 3);
        EXPECT_EQ(gAcademy.exit_code, 3);
        EXPECT_EQ(request.kind, 11);
        EXPECT_EQ(request.lesson_entry, 1);
        EXPECT_EQ(request.book, 0);
        EXPECT_EQ(request.saved_scroll, 0);
        gAcademy.exit_code = 0;
        Close();
    }));
}

TEST_F(LessonReader, BackFromTheQuizTheIndexShowsTheEntryWithItsScroll) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open(2);
        request.kind = 11;
        request.book = 0;
        request.lesson_entry = 2;
        request.rank_complete = 0;
        request.saved_scroll = -30;
        gAcademyCourseBoard = {};
        Start();
        ASSERT_EQ(gAcademy.screen, 3);
        const AcademyReader& r = gAcademyReader;
        EXPECT_EQ(r.mode, 0);
        EXPECT_EQ(r.current_entry, AcademyLib_Tag("len2"));
        EXPECT_EQ(r.current_index_tag, AcademyLib_Tag("ix02"));
        EXPECT_EQ(r.y_offset, -30);
        Close();
    }));
}

TEST_F(LessonReader, AnOpponentsLessonOpensOnItsPageAndReturnsToTheCourse) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        gAcademyLessonStart = {AcademyLib_Tag("len2"), AcademyLib_Tag("ix02"), 1};
        Academy_SetScreen(3);
        AcademyReader& r = gAcademyReader;
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.current_script, 151);
        Quiet();
        for (int32_t page = 1; page < 3; page++) {
            Frame(kDown);
            Settle();
        }
        ASSERT_EQ(r.page, 3);
        const size_t mark = Testing::RecordMark();
        EXPECT_EQ(Frame(kA), 31) << "no quiz offer";
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventBack});
        Close();
    }));
}

TEST_F(LessonReader, TriggersFireInsideTheWindowOncePerOpeningAndLeavingStopsTheCry) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenReader();
        const int32_t free_before = Heap_GetFreeSize();
        size_t mark = Testing::RecordMark();
        OpenFirstLesson();
        AcademyTriggers& t = gAcademyTriggers;
        EXPECT_EQ(t.slots[0].state, 1) << "SE01 inside the window";
        EXPECT_EQ(t.slots[1].state, 0) << "SE02 on the window's top edge";
        EXPECT_EQ(t.cry_region, 1);
        EXPECT_NE(t.cry_block, nullptr);
        for (int32_t i = 0; i < 40; i++) {
            Frame();
        }
        EXPECT_EQ(t.slots[0].state, 2);
        const std::vector<SoundEvent> sounds = Testing::SoundsSince(mark);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEvent(220)), 1) << "JVS1 fires once";
        EXPECT_EQ(t.slots[1].state, 0);
        // Back to the index: the cry is stopped and its block and the page's region are freed.
        Frame(kB);
        EXPECT_EQ(t.cry_region, 0);
        EXPECT_EQ(t.cry_block, nullptr);
        EXPECT_EQ(t.cry_playing, 0);
        EXPECT_EQ(Heap_GetFreeSize(), free_before);
        // A second opening fires again.
        Frame();
        Frame();
        mark = Testing::RecordMark();
        OpenFirstLesson();
        const std::vector<SoundEvent> again = Testing::SoundsSince(mark);
        EXPECT_EQ(std::count(again.begin(), again.end(), SoundEvent(220)), 1);
        EXPECT_EQ(t.slots[0].state, 1);
        Close();
    }));
}

TEST_F(LessonReader, ACryBlockThatCannotBeAllocatedPlaysNoCry) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenReader();
        Frame(kA);
        ASSERT_EQ(gAcademyReader.mode, 1);
        // Frame(kA) drew the page: start over with the heap full before its first trigger.
        gAcademyTriggers.slots[0] = {0, 30};
        void* eater = Heap_Alloc(uint32_t(Heap_GetFreeSize() - 0x1000), 1);
        ASSERT_NE(eater, nullptr);
        for (int32_t i = 0; i < 10; i++) {
            Frame();
        }
        EXPECT_EQ(gAcademyTriggers.slots[0].state, 1);
        EXPECT_EQ(gAcademyTriggers.cry_block, nullptr);
        EXPECT_EQ(gAcademyTriggers.pending, 0);
        EXPECT_EQ(gAcademyTriggers.cry_playing, 0);
        Heap_Free(eater);
        Close();
    }));
}

TEST_F(LessonReader, Faults) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenReader();
        // The index slider at a content height of 40 or less stays at its base.
        struct Slider {
            int32_t height;
            bool index;
            int32_t y;
        };
        const Slider sliders[] = {{40, true, 100}, {20, true, 100}, {140, true, 235}, {100, false, 235},
                                  {0, false, 100}};
        for (const Slider& s : sliders) {
            EXPECT_EQ(Academy_SliderY(100, 300, -50, s.height, s.index), s.y) << s.height;
        }
        // A page without a page count: one page and one line.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Academy_LessonPageCount(999), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[academy] page 999 has no page count"),
                  std::string::npos);
        EXPECT_EQ(Academy_LessonTriggerRow(999), nullptr);
        // An entry table without its end row stops at the data's end.
        AcademyLessonEntry* book1 = const_cast<AcademyLessonEntry*>(Academy_LessonEntries(1));
        for (int32_t i = 0; i < kLessonEntryRows; i++) {
            book1[i].id = uint32_t(i + 1);
        }
        EXPECT_EQ(Academy_CountLessonRows(book1), kLessonEntryRows);
        EXPECT_EQ(Academy_FindLessonRow(book1, 999), nullptr);
        for (int32_t i = 0; i < kLessonEntryRows; i++) {
            book1[i] = {};
        }
        // A pop at depth 0 restores nothing and leaves the depth; pushes stop at 10.
        AcademyReader& r = gAcademyReader;
        r.depth = 0;
        AcademyReaderHistory h{7, 7};
        EXPECT_EQ(Academy_PopReaderHistory(&h), 0);
        EXPECT_EQ(r.depth, 0u);
        EXPECT_EQ(h.y, 7);
        for (int32_t i = 0; i < 12; i++) {
            Academy_PushReaderHistory();
        }
        EXPECT_EQ(r.depth, 10u);
        // A lesson entry outside the book's table opens the index on its first row.
        for (const int32_t n : {0, 4, 200}) {
            Academy_SetLessonResumePoint(0, n);
            EXPECT_EQ(gAcademyLessonStart.entry, AcademyLib_Tag("len1")) << n;
        }
        Academy_SetLessonResumePoint(0, 3);
        EXPECT_EQ(gAcademyLessonStart.entry, AcademyLib_Tag("len3"));
        EXPECT_EQ(gAcademyLessonStart.index_tag, AcademyLib_Tag("ix03"));
        Close();
    }));
}

}  // namespace
