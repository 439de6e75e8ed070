// What every quiz style plays its questions with: the sound cues, right and wrong marks, the
// choices shown and hidden, the ten-second answer timer and its bar, the typewriter, numbers
// drawn with digit pictures, the subject's cry and model, the marks' wobble and the node
// callbacks of the texts and answer pictures.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/vintari_quiz/quiz.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Turns the decisions of the quiz styles into sounds, marks, text and moving pictures. Nearly all
// of it works on the shared gQuiz: Quiz_BuildTree makes a screen's node tree, Quiz_FindSharedNodes
// stores the tagged nodes there, and the show, mark and draw functions then use those pointers. A
// tag the tree lacks leaves a null pointer, which those functions skip. A player's answer is 0
// while open, 1 for right and 2 for wrong. The typewriter, timer, cry and wobble functions each
// advance by one step per call, so a style calls them once a frame.
constexpr uint32_t kRightColour = 0x800050FF;
constexpr uint32_t kWrongColour = 0x80FF821E;

// Keeps the top five bits of red, green and blue, and turns any nonzero alpha into the single
// alpha bit. 0xFF5A96FF gives 31, 11, 18 and 1, packed as 0xFAE5.
uint16_t Rgba5551(uint32_t rgba) {
    const uint32_t r = rgba >> 24 & 0xFF, g = rgba >> 16 & 0xFF, b = rgba >> 8 & 0xFF;
    return uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | ((rgba & 0xFF) != 0 ? 1 : 0));
}

// Frame 0 is the right mark and 1 the wrong one. A missing node returns before the sprite is
// touched.
void ShowMark(AcademyScaledSprite& mark, UiNode* node, int32_t frame, uint32_t colour) {
    if (node == nullptr) {
        return;
    }
    mark.number = uint16_t(frame);
    mark.colour = colour;
    // Cleared with the number, so the sprite cannot go on pointing at the picture of the previous
    // frame.
    mark.sprite = nullptr;
    Quiz_ShowNode(node, true);
}

// Whether a node is drawn this frame, and where (the callbacks' draw event).
bool DrawingAt(int32_t event, UiNode* node, int32_t* x, int32_t* y) {
    // On false x and y stay unwritten, so a caller must test the result before using them.
    if (event != 1 || node == nullptr) {
        return false;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    *x = origin[0] + node->x;
    *y = origin[1] + node->y;
    return true;
}

}  // namespace

uint64_t Quiz_Callback(void (*f)(int32_t, UiNode*)) {
    // Callbacks and their values are handed to the UI as 64-bit integers; going through uintptr_t
    // makes the conversion work for narrower pointers too.
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

bool Quiz_IsSpecies(int32_t species) {
    // Zero and negative numbers fail as well. Message entries count from 0, so callers add one
    // before asking.
    return species >= 1 && species <= 251;
}

void Quiz_Cue(int32_t cue, int32_t seat, int32_t count) {
    Sound_SendJinglePlayerInput(cue, seat, count);
}

void Quiz_Cue(int32_t cue, int32_t value) {
    // The value travels in the seat's place, with the number of players that the style stored at
    // its start.
    Sound_SendJinglePlayerInput(cue, value, gQuiz.cue_count);
}

void Quiz_PlayEvent(int32_t event) {
    Sound_PlayEventEffect(event);
}

void Quiz_ShowNode(UiNode* node, bool shown) {
    if (node == nullptr) {
        return;
    }
    // Changes the visible bit alone and keeps the node's other flags.
    node->flags = shown ? uint8_t(node->flags | kUiVisible) : uint8_t(node->flags & ~kUiVisible);
}

void Quiz_MarkRight(int32_t seat) {
    Quiz_Cue(1, seat, gQuiz.cue_count);
    QuizPlayer& p = gQuiz.players[seat & 3];
    // Tested before answer is set to 1 below, so a second call for the same seat in one question
    // adds no second point.
    if (p.answer == 0) {
        p.score++;
    }
    const int32_t right = gQuiz.question.right_position & 3;
    ShowMark(gQuiz.choice_marks[right], gQuiz.choice_mark_nodes[right], 0, kRightColour);
    ShowMark(p.mark, p.mark_node, 0, kRightColour);
    p.answer = 1;
}

void Quiz_MarkWrong(int32_t seat, int32_t choice) {
    Quiz_Cue(2, seat, gQuiz.cue_count);
    QuizPlayer& p = gQuiz.players[seat & 3];
    // Marks the choice that was taken, not the right one, and leaves the score alone.
    ShowMark(gQuiz.choice_marks[choice & 3], gQuiz.choice_mark_nodes[choice & 3], 1, kWrongColour);
    ShowMark(p.mark, p.mark_node, 1, kWrongColour);
    p.answer = 2;
}

void Quiz_ShowChoices() {
    // Text and pictures share the four choices: one set is shown and the other hidden by the same
    // flag.
    const bool pictures = gQuiz.question.picture != 0;
    for (int32_t c = 0; c < 4; c++) {
        Quiz_ShowNode(gQuiz.answer_nodes[c], !pictures);
        Quiz_ShowNode(gQuiz.picture_nodes[c], pictures);
        Quiz_ShowNode(gQuiz.box_nodes[c], true);
        Quiz_ShowNode(gQuiz.button_nodes[c], true);
    }
}

// Hides the players' marks along with the choices, using one index for both since there are four
// of each. The boxes go too, so a style that wants empty boxes during the typing must show them
// again afterwards.
void Quiz_HideChoices() {
    for (int32_t c = 0; c < 4; c++) {
        Quiz_ShowNode(gQuiz.answer_nodes[c], false);
        Quiz_ShowNode(gQuiz.picture_nodes[c], false);
        Quiz_ShowNode(gQuiz.box_nodes[c], false);
        Quiz_ShowNode(gQuiz.button_nodes[c], false);
        Quiz_ShowNode(gQuiz.choice_mark_nodes[c], false);
        Quiz_ShowNode(gQuiz.players[c].mark_node, false);
    }
}

void Quiz_SetNodeColour(UiNode* node, uint32_t rgba) {
    if (node == nullptr) {
        return;
    }
    UiTextNode* t = ACADEMY_TEXT(node);
    for (int32_t i = 0; i < 4; i++) {
        // The shift runs 24, 16, 8, 0, giving red, green, blue, alpha: 0xFFFF00FF becomes 255,
        // 255, 0, 255. Both colours of the text get the same value.
        t->color1[i] = t->color2[i] = uint8_t(rgba >> (24 - 8 * i));
    }
}

int32_t Quiz_ClampNumber(int32_t value) {
    // Quiz_DrawNumber lays out at most three digits, so larger values show as 999 and negative
    // ones as 0.
    return std::clamp(value, 0, 999);
}

void Quiz_DrawNumber(int32_t x, int32_t y, int32_t value, int32_t r, int32_t g, int32_t b) {
    const int32_t v = Quiz_ClampNumber(value);
    const int32_t digits = v < 10 ? 1 : v < 100 ? 2 : 3;
    // x is the middle of the number. Digits stand 20 apart and the last counts as 24 wide, so 42
    // takes 44 pixels and starts at x - 22.
    int32_t left = x - (20 * (digits - 1) + 24) / 2;
    AcademyLib_ResetRenderMode();
    AcademyCommands::Prim(uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 255);
    for (int32_t i = digits - 1; i >= 0; i--) {
        // Takes digits from the left by dividing i times: for 42, i = 1 gives 4 and i = 0 gives 2.
        int32_t d = v;
        for (int32_t k = 0; k < i; k++) {
            d /= 10;
        }
        if (SpriteImage* digit = Sprite_Get(280, d % 10)) {
            Sprite_Draw(left, y, digit, 0, 0);
        }
        // Advances even when a digit has no picture, so the others keep their places.
        left += 20;
    }
}

int32_t Quiz_StepTimer(int32_t frame, int32_t decided) {
    // The timer counts quarter seconds. At 60 frames a second a unit is 15 frames; the floor of 1
    // keeps the remainders below from dividing by zero.
    const int32_t unit = std::max(Video_GetFrameRate() / 4, 1);
    // Frame 0 already counts, so a timer of 20 drops to 19 on the first call and passes below 0 at
    // frame 300, ten seconds in at 60 frames a second. The caller must start frame at 0.
    if (frame % unit == 0) {
        gQuiz.timer--;
    }
    if (gQuiz.timer < 0) {
        gQuiz.timer = 0;
        // The closing cue is left out if someone decided on this very frame, but the time is
        // reported as up either way.
        if (decided == 0) {
            Quiz_Cue(101, 0);
        }
        return 1;
    }
    if (frame % (2 * unit) == 0) {
        // Every second unit announces the seconds left: 19 gives 10 at frame 0, 17 gives 9 at
        // frame 30, and 1 gives 1 at frame 270.
        Quiz_Cue(101, gQuiz.timer / 2 + 1);
    }
    return 0;
}

void Quiz_DrawTimerBar() {
    if (gQuiz.timer_node == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    const int32_t x = gQuiz.timer_node->x + 6;
    const int32_t y = gQuiz.timer_node->y + 6;
    // The colour changes for the last three units, under a second.
    const uint16_t colour = Rgba5551(gQuiz.timer < 4 ? 0xFF5A96FF : 0xFFFF00FF);
    // One block 3 wide for each unit left, 5 apart: 20 units span 98 pixels, 0 draws nothing.
    for (int32_t i = 0; i < gQuiz.timer; i++) {
        Gfx_FillRect(&gGfxWritePos, x + 5 * i, y, 3, 7, colour);
    }
}

// Formats the whole question anew on each call and cuts it after *count characters, so the buffer
// needs kQuizTextSize bytes. Returns 1 once the full text stands in the buffer. With "AB" and a
// count of 1 it leaves "A" and raises the count on an even frame; the next call finds the end and
// returns 1.
int32_t Quiz_TypeStep(char* buffer, int16_t* count, int32_t frame) {
    const QuizQuestion& q = gQuiz.question;
    // A message that does not exist leaves an empty text, which counts as complete at once, so the
    // question cannot hang here.
    buffer[0] = '\0';
    if (Msg_Get(q.text_file, q.text_entry) != nullptr) {
        Msg_FormatInto(buffer, kQuizTextSize, q.text_file, q.text_entry);
    }
    int32_t at = 0;
    int32_t last = -1;
    for (int32_t n = 0; n < *count; n++) {
        if (buffer[at] == '\0') {
            return 1;
        }
        last = at;
        // A byte with its high bit set starts a two-byte character, and both bytes are stepped
        // over together so the cut never splits one. A lone lead byte before the terminator counts
        // as one, which keeps the walk inside the text.
        at += (uint8_t(buffer[at]) & 0x80) != 0 && buffer[at + 1] != '\0' ? 2 : 1;
    }
    // Must be read before the next line writes the terminator, or every text would look complete.
    const bool complete = buffer[at] == '\0';
    buffer[at] = '\0';
    if (complete) {
        return 1;
    }
    if (frame % 2 == 0) {
        (*count)++;
        const char* mark = reinterpret_cast<const char*>(gQuizMarkedCharacter);
        const size_t length = strnlen(mark, sizeof gQuizMarkedCharacter);
        // last is where the newest visible character begins; if it matches the marked character, a
        // different cue sounds.
        const bool marked = last >= 0 && length > 0 && std::strncmp(buffer + last, mark, length) == 0;
        Quiz_Cue(marked ? 65549 : 65548, 0);
    }
    return 0;
}

void Quiz_StartCry(int32_t species) {
    // Stored even when out of range; Quiz_RepeatCry checks it again before playing.
    gQuiz.question.species = int16_t(species);
    gQuiz.cry_frames = 0;
    if (Quiz_IsSpecies(species)) {
        GbCry_PlaySpecies(species);
    }
}

void Quiz_RepeatCry() {
    if (gQuiz.question.state != 3) {
        return;
    }
    gQuiz.cry_frames++;
    // A repeat needs more than 40 calls since the last start and a cry that has ended, so a short
    // cry is still followed by a pause.
    if (gQuiz.cry_frames > 40 && GbCry_IsPlaying() == 0) {
        if (Quiz_IsSpecies(gQuiz.question.species)) {
            GbCry_PlaySpecies(gQuiz.question.species);
        }
        gQuiz.cry_frames = 0;
    }
}

void Quiz_HideModel() {
    gQuiz.model_view_state = 0;
}

void Quiz_WobbleMarks() {
    // The phase wraps at 16 bits, so 32 steps of 0x800 make one full swing. The four marks are a
    // quarter turn apart; choice marks scale between 0.9 and 1.1, player marks between 0.8 and
    // 1.2.
    gQuiz.wobble_phase = uint16_t(gQuiz.wobble_phase + 0x800);
    for (int32_t i = 0; i < 4; i++) {
        const float s = Math_Sin(uint16_t(gQuiz.wobble_phase + i * 0x4000));
        gQuiz.choice_marks[i].scale_x = gQuiz.choice_marks[i].scale_y = 1.0f + 0.1f * s;
        gQuiz.players[i].mark.scale_x = gQuiz.players[i].mark.scale_y = 1.0f + 0.2f * s;
    }
}

void Quiz_WobbleButtons() {
    gQuiz.button_phase = uint16_t(gQuiz.button_phase + 0x1000);
    for (int32_t i = 0; i < 4; i++) {
        AcademyScaledSprite& b = gQuiz.buttons[i];
        const float s = Math_Sin(uint16_t(gQuiz.button_phase + i * 0x4000));
        b.scale_x = b.scale_y = 0.9f + 0.1f * s;
        // Buttons 0 and 3 move against 1 and 2. With a width of 40 and s = 1 the shift is 4 for
        // the outer pair and -4 for the inner. It is added to home_x, not to the last position, so
        // it never builds up.
        const float shift = float(b.width) * 0.1f * s * (i == 0 || i == 3 ? 1.0f : -1.0f);
        b.centre_x = b.home_x + shift;
    }
}

UiNode* Quiz_BuildTree(int32_t script) {
    const void* data = Archive_GetRomt3File(script);
    if (data == nullptr) {
        return nullptr;
    }
    // Comes before the arena, which claims all the free heap until it is trimmed and would leave
    // these assets no room.
    Archive_PreloadUiScriptAssets(data, nullptr);
    // The tree's size is not known beforehand, so the arena starts with everything free and gives
    // back the rest after the build. The max keeps a negative size from becoming a huge unsigned
    // one.
    HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
    if (arena == nullptr) {
        return nullptr;
    }
    UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(data)));
    Heap_TrimArena(arena);
    if (tree != nullptr) {
        AcademyLib_WalkTree(tree);
        tree->flags |= kUiVisible | kUiDraws;
        AcademyLib_CollectPatchNodes(tree);
    }
    return tree;
}

void Quiz_FindSharedNodes(UiNode* tree) {
    auto find = [&](const char* tag) { return AcademyLib_FindNode(tree, Quiz_Tag(tag)); };
    char tag[5] = {};
    for (int32_t i = 0; i < 4; i++) {
        auto name = [&](const char* stem) {
            // Builds tags such as "ans2" from the stem and i = 1; the fifth byte stays zero as the
            // terminator.
            std::memcpy(tag, stem, 3);
            tag[3] = char('1' + i);
            return find(tag);
        };
        gQuiz.answer_nodes[i] = name("ans");
        if (gQuiz.answer_nodes[i] != nullptr) {
            // The node holds the address of the choice's text buffer, so a new question's text
            // appears without setting the callback again.
            Ui_SetNodeCallback(gQuiz.answer_nodes[i], Quiz_Callback(Quiz_TextNodeCallback),
                               uint64_t(reinterpret_cast<uintptr_t>(gQuiz.choices[i].text)));
            Quiz_SetNodeColour(gQuiz.answer_nodes[i], 0xFFFFFFFF);
        }
        gQuiz.picture_nodes[i] = name("pic");
        if (gQuiz.picture_nodes[i] != nullptr) {
            Ui_SetNodeCallback(gQuiz.picture_nodes[i], Quiz_Callback(Quiz_PictureNodeCallback), uint64_t(i));
        }
        gQuiz.box_nodes[i] = name("anb");
        if (gQuiz.box_nodes[i] != nullptr) {
            Ui_SetNodeCallback(gQuiz.box_nodes[i], Quiz_Callback(AcademyLib_PrimRectNodeCallback), 0);
            Quiz_ShowNode(gQuiz.box_nodes[i], false);
        }
        gQuiz.button_nodes[i] = name("cbu");
        if (gQuiz.button_nodes[i] != nullptr) {
            AcademyLib_AttachScaledSprite(tree, gQuiz.button_nodes[i]->tag, &gQuiz.buttons[i]);
        }
        gQuiz.choice_mark_nodes[i] = name("cor");
        if (gQuiz.choice_mark_nodes[i] != nullptr) {
            AcademyLib_AttachScaledSprite(tree, gQuiz.choice_mark_nodes[i]->tag, &gQuiz.choice_marks[i]);
        }
        if (Quiz_HasPanels(gQuiz.kind)) {
            // Players' marks follow the choices' marks in numbering: cor1 to cor4 are choices,
            // cor5 to cor8 seats 0 to 3. The pointer lives in gQuiz.players, so clearing that
            // array after this call would lose it.
            tag[0] = 'c', tag[1] = 'o', tag[2] = 'r', tag[3] = char('5' + i);
            gQuiz.players[i].mark_node = find(tag);
            if (gQuiz.players[i].mark_node != nullptr) {
                AcademyLib_AttachScaledSprite(tree, gQuiz.players[i].mark_node->tag, &gQuiz.players[i].mark);
            }
        }
    }
    gQuiz.model_node = find("sile");
    // Without panels the pointer is null, and Quiz_DrawTimerBar then draws nothing.
    gQuiz.timer_node = Quiz_HasPanels(gQuiz.kind) ? find("meta") : nullptr;
    gQuiz.message_node = find("mess");
    gQuiz.question_node = find("mond");
    if (gQuiz.question_node != nullptr) {
        Ui_SetNodeCallback(gQuiz.question_node, Quiz_Callback(Quiz_TextNodeCallback),
                           uint64_t(reinterpret_cast<uintptr_t>(gQuiz.question_text)));
    }
}

void Quiz_TextNodeCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        // Event 0 sets the node up: with this flag off, the drawing is left to the callback's own
        // event 1.
        node->flags = uint8_t(node->flags & ~kUiDraws);
        return;
    }
    int32_t x, y;
    const char* text = reinterpret_cast<const char*>(uintptr_t(node->value));
    if (!DrawingAt(event, node, &x, &y) || text == nullptr) {
        return;
    }
    UiTextNode* t = ACADEMY_TEXT(node);
    // Placement 0 becomes alignment 1, placement 1 becomes 2, and anything else 0.
    const int32_t align = t->placement == 0 ? 1 : t->placement == 1 ? 2 : 0;
    Text_Begin();
    Text_SetFont(t->font, 1);
    Text_SetColor(t->color1[0], t->color1[1], t->color1[2], t->color1[3]);
    Text_SetColor2(t->color2[0], t->color2[1], t->color2[2], t->color2[3]);
    Text_SetLineSpacing(32);
    // Passed through "%s" so that a percent sign in a question is not read as a format.
    Text_DrawAlignedFormat(x, y, align, "%s", text);
    Text_End();
}

// The answer pictures: only a choice whose text is a species name (message file 0) has one.
void Quiz_PictureNodeCallback(int32_t event, UiNode* node) {
    static uint8_t* buffers[4];
    static int16_t loaded[4];
    const int32_t c = int32_t(node->value & 3);
    if (event == 0) {
        buffers[c] = static_cast<uint8_t*>(Heap_Alloc(kCreaturePictureBytes, 0));
        // No valid entry is negative, so -1 forces a load the first time. Event 0 has to run
        // before the others, as it provides the buffer.
        loaded[c] = -1;
        return;
    }
    const QuizChoice& choice = gQuiz.choices[c];
    if (choice.file != 0 || buffers[c] == nullptr || !Quiz_IsSpecies(choice.entry + 1)) {
        return;
    }
    // Loads again only when the choice names another species. Entries count from 0 and species
    // from 1, so entry 24 loads species 25.
    if (loaded[c] != choice.entry) {
        Picture_LoadCreature(buffers[c], choice.entry + 1, 0, 0);
        loaded[c] = choice.entry;
    }
}
