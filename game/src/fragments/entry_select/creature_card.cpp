// The entry select's creature card: opening on a creature (or swapping it), the options and the
// move detail, the held-item chooser it opens, the model reloaded two frames after a change and
// rendered while shown, the colour variant of the enhancement, the rectangles and the drawing.
#include "fragments/entry_select/creature_card.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/entry_select/item_picker.h"
#include "fragments/menu_library/menu_commands.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "models/animation.h"
#include "data/model_table.h"
#include "models/scene_graph.h"
#include "models/model_views.h"
#include "sound/game_sound.h"
#include "fragments/entry_select/entry_select_hooks.h"

namespace {

// Full size of the card. At the position Init gives it, (47, 255), it reaches to x 595 and y 454.
constexpr int32_t kWidth = 548;
constexpr int32_t kHeight = 199;
// Length of the move detail's animation, in the units MenuLib_GetTime60 returns. The field detail
// runs from 0 to this value and is divided by it wherever a fraction is needed.
constexpr float kDetail = 12.0f;
// The model view's clear colour (100, 150, 255) as RGBA5551.
constexpr int32_t kClearColour = (100 >> 3) << 11 | (150 >> 3) << 6 | (255 >> 3) << 1 | 1;

// Guards what is looked up by species: names, model, picture. OpenOn turns away only species 0, so
// a card can be open on a number above 251; it then draws its frame without contents, and A on
// option 0 is refused.
bool Shows(const CreatureCard* c) {
    return c->entry != nullptr && c->entry->creature.species >= 1 && c->entry->creature.species <= 251;
}

// Packs the four origin bytes with the first one highest: 1, 2, 3, 4 gives 0x01020304. OpenOn
// compares it together with the entry's address, so another creature placed in the same entry is
// noticed.
uint32_t Id(const MemberEntry* e) {
    return uint32_t(e->origin[0]) << 24 | uint32_t(e->origin[1]) << 16 | uint32_t(e->origin[2]) << 8 | e->origin[3];
}

// Lowest option the cursor may reach: option 0 takes the creature with its item, so it is shut off
// while that item may not be kept.
int32_t MinimumOption(const CreatureCard* c) {
    return CreatureCard_IsItemUnkeepable(c) ? 1 : 0;
}

int32_t MaximumOption(const CreatureCard* c) {
    return c->mode == 0 && CreatureCard_HasItemChooser(c) ? 2 : 1;
}

// C-up, C-right, C-down, C-left: moves 0-3.
int32_t CMove(uint16_t pressed) {
    // The order of the buttons is the order of the move slots. If several are pressed in one frame
    // the lowest slot wins: 0x0009, up and right together, gives move 0.
    static const uint16_t kButtons[4] = {0x0008, 0x0001, 0x0004, 0x0002};
    for (int32_t n = 0; n < 4; n++) {
        if ((pressed & kButtons[n]) != 0) {
            return n;
        }
    }
    return -1;
}

// Puts open back to 1, so a closing begins from the full card even if the opening had not
// finished. Answer stays 0 until Update has brought open down to 0.
void StartClosing(CreatureCard* c) {
    c->state = kCardClosing;
    c->open = 1.0f;
}

// The model view's picture: 56 x 56, drawn without its one-pixel border as 54 x 54 at (x, y) in
// the opaque picture mode of the resident 2D set-up, the image loaded 28 lines at a time (a load
// fills the 4 KB texture memory at most).
constexpr int32_t kViewSize = 56;
constexpr int32_t kViewInner = kViewSize - 2;
// A line takes 56 * 2 = 112 bytes, so 28 lines take 3136 of the 4096 bytes, while the whole image
// would need 6272.
constexpr int32_t kLinesPerLoad = 28;

void DrawModelImage(int32_t x, int32_t y, const void* pixels) {
    MenuCommands::BeginTextures();
    MenuCommands::RenderMode(MenuCommands::kRenderFills);  // the opaque picture mode
    for (int32_t first = 0; first < kViewSize; first += kLinesPerLoad) {
        const int32_t last = first + kLinesPerLoad - 1;
        Gfx_LoadTextureTile(pixels, 0, 2, kViewSize, kViewSize, 0, first, kViewSize - 1, last, 0, 2, 2, 0, 0, 0, 0);
        const int32_t top = std::max(first, 1);
        const int32_t bottom = std::min(last, kViewInner);
        // Texture coordinates count in 1/32 of a texel, so 1 << 5 skips the left border column and
        // top << 5 is the line within the whole image, not within the strip. The step 1 << 10 is
        // one texel per pixel.
        Gfx_TexRect(x, y + top - 1, kViewInner, bottom - top + 1, 1 << 5, top << 5, 1 << 10, 1 << 10, 0);
    }
    MenuCommands::EndTextures();
}

// A sprite file 51 image drawn in the environment colour over the resident 2D set-up.
void DrawIcon(int32_t x, int32_t y, int32_t image, uint32_t env) {
    if (SpriteImage* icon = Sprite_Get(51, image)) {
        MenuCommands::BeginTextures();
        MenuCommands::Env(env);
        Sprite_Draw(x, y, icon, 0, 0);
        MenuCommands::EndTextures();
    }
}

// The options window: modes 0 and 1 grow from (x + 474, y + 73) to (x + 401, y, 147, 146), its
// height 53 more as the move detail opens; modes 2 and 3 from (x + 474, y + 24) to 147 x 49.
ScreenRect OptionsWindow(const CreatureCard* c) {
    const bool menu = c->mode <= 1;
    const ScreenRect from{int16_t(c->x + 474), int16_t(c->y + (menu ? 73 : 24)), 0, 0};
    ScreenRect to{int16_t(c->x + 401), c->y, 147, int16_t(menu ? 146 : 49)};
    if (menu) {
        // With the detail fully open the height is 146 + 53 = 199, the same as the card's.
        to.height = int16_t(to.height + int32_t(53.0f * MenuLib_Ease4(std::min(c->detail / kDetail, 1.0f))));
    }
    ScreenRect r;
    MenuLib_LerpRect(&r, &from, &to, std::min(c->open, 1.0f));
    return r;
}

// Turns a missing message into an empty string, so that a %s is never handed a null pointer.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// Base of the card's keys in the redraw lists; the card itself uses it as it is and its parts use
// + 1 to + 4. Update and Draw must get the same key, so the card may not move in memory between
// them.
uint32_t Key(const CreatureCard* c) {
    return uint32_t(reinterpret_cast<uintptr_t>(c));
}

}  // namespace

// Gives 0 for a missing creature, a slot outside 0-3, or a move number outside 1-251. The cursor's
// "none" value 255 falls under the slot test, so callers can pass move_cursor unchecked.
int32_t CreatureCard_Move(const CreatureCard* c, int32_t n) {
    if (c->entry == nullptr || n < 0 || n > 3) {
        return 0;
    }
    const int32_t move = c->entry->creature.moves[n];
    return move >= 1 && move <= 251 ? move : 0;
}

bool CreatureCard_HasItemChooser(const CreatureCard* c) {
    return c->picker != nullptr;
}

// Looks at the item now chosen on the card, which may differ from the one the creature holds. Mode
// 1 and an empty item slot never count as unkeepable. The blocked bits must already be filled in
// for this creature, which OpenOn sees to.
bool CreatureCard_IsItemUnkeepable(const CreatureCard* c) {
    if (c->mode == 1 || c->item == 0) {
        return false;
    }
    return MenuLib_GetItemClass(c->item) == 0 || MenuLib_TestBit(c->blocked, c->item);
}

int32_t CreatureCard_OptionCount(const CreatureCard* c) {
    return c->mode == 1 || !CreatureCard_HasItemChooser(c) ? 2 : 3;
}

// Clears the whole structure first, so the picker and the view have to be stored after that. A
// card without a picker loses the option to change the item, and one without a view shows the
// still picture instead of the model.
void CreatureCard_Init(CreatureCard* c, ItemPicker* picker, ModelLoader* loader, ModelView* view) {
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    c->x = 47;
    c->y = 255;
    c->open = 1.0f;
    c->state = kCardClosed;
    c->move_cursor = 255;
    c->picker = picker;
    c->view = view;
    if (view != nullptr) {
        ModelView_SetClearColor(view, kClearColour);
    }
}

// Needs a valid entry. Drops an item chosen for the previous creature in favour of the one this
// creature holds. Clearing image makes Draw fall back to the still picture, so the old creature's
// model is not shown until the new one is rendered.
void CreatureCard_SetCreature(CreatureCard* c, MemberEntry* e) {
    c->entry = e;
    c->shown_id = Id(e);
    c->changed = 1;
    c->item = e->creature.held_item;
    MenuLib_BlockForeignSpeciesItems(c->blocked, e->creature.species);
    c->reload = 2;
    c->image = nullptr;
}

// From closed, the opening starts at 0. A card caught opening or closing goes on from its present
// size, so one closing at 0.4 grows again from 0.4. In the other states the state is kept and the
// creature is swapped in place without an animation.
void CreatureCard_OpenOn(CreatureCard* c, int32_t controller, MemberEntry* e, int32_t mode, const uint32_t* blocked,
                         const ScreenRect* source, const ScreenRect* target, int32_t sound) {
    c->close_sound = sound;
    // Nothing to show: the card shuts at once with no closing animation, and an open item picker
    // is closed with it so that it does not stay behind.
    if (e == nullptr || e->creature.species == 0) {
        if (c->state >= kCardDetailOpening || c->state == kCardItems) {
            c->detail = 0.0f;
        }
        if (c->state == kCardItems && c->picker != nullptr) {
            ItemPicker_Close(c->picker);
        }
        c->entry = nullptr;
        c->state = kCardClosed;
        c->open = 0.0f;
        return;
    }
    if (c->state == kCardOpening || c->state == kCardClosing) {
        c->state = kCardOpening;
    } else if (c->state == kCardClosed) {
        c->state = kCardOpening;
        c->move_cursor = 255;
        c->open = 0.0f;
    }
    c->mode = uint8_t(mode);
    c->port = uint8_t(controller);
    if (source != nullptr) {
        c->source = *source;
    }
    // Without a target the card closes back to where it came from; without a source, the one from
    // the last opening still holds.
    c->target = target != nullptr ? *target : c->source;
    // The mask is replaced before the creature is set, because the species' own blocks are applied
    // on top of it; in the other order this copy would wipe them out.
    if (blocked != nullptr) {
        std::memcpy(c->blocked, blocked, sizeof c->blocked);
    } else {
        std::memset(c->blocked, 0, sizeof c->blocked);
    }
    // Opening again on the same creature keeps its chosen item, model and image; only the species'
    // blocks have to be applied again, as the mask was just replaced.
    if (e != c->entry || Id(e) != c->shown_id) {
        CreatureCard_SetCreature(c, e);
    } else {
        MenuLib_BlockForeignSpeciesItems(c->blocked, e->creature.species);
    }
    c->option = 0;
    // Moves the cursor off the shut option 0: to 2, the item chooser, if there is one, otherwise
    // to 1, which goes back.
    if (c->mode != 1 && CreatureCard_IsItemUnkeepable(c)) {
        c->option = uint8_t(CreatureCard_HasItemChooser(c) ? 2 : 1);
    }
}

// Leaves the option as it is, and that decides the answer and the way the card closes: with option
// 0 it heads for the target and closes 50 times faster. A closed card is left untouched.
void CreatureCard_CloseCard(CreatureCard* c) {
    if (c->state == kCardItems && c->picker != nullptr) {
        ItemPicker_Close(c->picker);
    }
    if (c->state >= kCardItems) {
        c->detail = 0.0f;
    }
    if (c->state != kCardClosed) {
        StartClosing(c);
    }
}

// 0 while the card is in any state but closed, then the option plus one: taking the creature gives
// 1, going back gives 2. Closed is all it tests, so a card that was never opened answers too, and
// the caller must know that it opened it. The item is written even when the answer is 0.
int32_t CreatureCard_Answer(const CreatureCard* c, int32_t* item) {
    if (item != nullptr) {
        *item = c->item;
    }
    return c->state != kCardClosed ? 0 : c->option + 1;
}

// Runs in the input state only. Handles one action per frame, in the order A, B, up, down, C
// buttons, and returns after it; the hue picker gets its turn only when none of these was used.
// The options react to repeated buttons, the C buttons to new presses only.
void CreatureCard_HandleInput(CreatureCard* c, uint16_t buttons, uint16_t pressed) {
    EntrySelectHooks_HuePickerBegin();
    bool to_moves = c->mode != 2 && c->mode != 3;
    if (!to_moves) {
        c->move_cursor = 255;
    }
    if (c->mode != 2 && c->mode != 3) {
        if ((buttons & 0x8000) != 0) {
            if (c->option == 1) {
                Sound_PlayEventEffect(kSoundEventBack);
                StartClosing(c);
            } else if (c->option == 2 && c->picker != nullptr) {
                // Hands over the present item and the blocked bits; the result is collected by
                // Update in the items state.
                ItemPicker_Open(c->picker, c->item, c->blocked, 0);
                c->state = kCardItems;
                Sound_PlayEventEffect(kSoundEventConfirm);
            } else if (!Shows(c)) {
                Sound_PlayEventEffect(kSoundEventRefused);  // a record the game does not know cannot be taken
            } else {
                Sound_PlayEventEffect(c->close_sound);
                StartClosing(c);
            }
            return;
        }
        if ((buttons & 0x4000) != 0) {
            Sound_PlayEventEffect(kSoundEventBack);
            // Set before the closing so that B answers the same as choosing option 1, whatever the
            // cursor was on.
            c->option = 1;
            StartClosing(c);
            return;
        }
        if ((buttons & 0x0800) != 0) {
            if (c->option > MinimumOption(c)) {
                Sound_PlayEventEffect(kSoundEventCursor);
                c->option--;
            }
            return;
        }
        if ((buttons & 0x0400) != 0) {
            if (c->option < MaximumOption(c)) {
                Sound_PlayEventEffect(kSoundEventCursor);
                c->option++;
            }
            return;
        }
    }
    // Mode 3 has no move detail, so its C buttons do nothing here.
    if (c->mode != 3) {
        c->move_cursor = 255;
        if (CreatureCard_IsItemUnkeepable(c) && c->option == 0) {
            c->option = 1;
        } else {
            const int32_t n = CMove(pressed);
            if (n >= 0) {
                // An empty slot is refused and the state stays as it is; a known move becomes the
                // cursor before the detail opens, since Draw needs the cursor to know which move
                // to describe.
                if (CreatureCard_Move(c, n) != 0) {
                    Sound_PlayEventEffect(kSoundEventCardMove);
                    c->move_cursor = uint8_t(n);
                    c->state = kCardDetailOpening;
                } else {
                    Sound_PlayEventEffect(kSoundEventRefused);
                }
                c->detail = 0.0f;
                return;
            }
        }
    }
    // Waits until the reload count is 0, when the view has been given this creature. A port
    // outside 0-3 reads no pad and passes null on.
    if (c->state == kCardInput && c->reload == 0 && c->entry != nullptr) {
        const InputPad* pad = c->port < 4 ? &Input_ReadPad(c->port) : nullptr;
        if (EntrySelectHooks_HuePickerInput(&c->entry->creature, pad) != 0 && c->view != nullptr && c->view->object != nullptr) {
            // The colour changed: the same pose and turn on the recoloured model, and its picture.
            const int32_t frame = c->view->object->anim.position;
            const Vec3s turn = c->view->object->rotation;
            // The view's object is looked up again after this call, so the saved pose and turn go
            // to the object the view then holds, if it has one.
            ModelView_SetCreature(c->view, &c->entry->creature);
            if (c->view->object != nullptr) {
                c->view->object->anim.position = frame;
                c->view->object->rotation = turn;
            }
            Picture_LoadForCreature(c->entry->picture, c->entry->creature.species, &c->entry->creature);
        }
    }
    c->detail = 0.0f;
}

// To be called once a frame before Draw: first the state advances, then the model is set and
// rendered, and last the rectangles are added, which therefore show the state Draw will use.
// Without lists the last part is skipped.
void CreatureCard_Update(CreatureCard* c, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    const uint16_t buttons = Input_Repeated(c->port);
    const uint16_t pressed = Input_Pressed(c->port);
    c->time++;
    switch (c->state) {
        // Forgetting the entry makes the next OpenOn set its creature afresh, even if it is the
        // same one. The option and the item stay for Answer.
        case kCardClosed: c->entry = nullptr; break;
        case kCardInput: CreatureCard_HandleInput(c, buttons, pressed); break;
        case kCardOpening:
            // The opening takes 16 time units: at t = 1 open grows by 0.0625 a frame and is full
            // after 16 frames.
            c->open += t / 16.0f;
            if (c->open >= 1.0f) {
                c->open = 1.0f;
                c->state = kCardInput;
                c->move_cursor = 255;
            }
            break;
        case kCardClosing:
            // Closing on option 0 takes off 50 / 16 = 3.125 at t = 1, so the card is gone in a
            // single update; with another option it takes 16 units, as the opening does.
            c->open -= (c->option == 0 ? t * 50.0f : t) / 16.0f;
            if (c->open <= 0.0f) {
                c->open = 0.0f;
                c->state = kCardClosed;
                c->move_cursor = 255;
            }
            break;
        case kCardItems: {
            if (c->picker == nullptr) {
                StartClosing(c);
                break;
            }
            const int32_t r = ItemPicker_GetResult(c->picker);
            // -2 returns to the options with the item unchanged. From 0 up the result is the new
            // item, 0 being none, and it also takes the creature: option 0 is set and the card
            // closes, so Answer gives 1. Other negative results keep the card waiting.
            if (r == -2) {
                c->state = kCardInput;
            } else if (r >= 0) {
                c->option = 0;
                c->item = uint8_t(r);
                StartClosing(c);
                Sound_PlayEventEffect(c->close_sound);
            }
            break;
        }
        case kCardDetailOpening:
            c->detail += t;
            if (c->detail >= kDetail) {
                c->detail = kDetail;
                c->state = kCardDetail;
            }
            break;
        case kCardDetail: {
            c->detail = kDetail;
            const bool ab = (pressed & 0xC000) != 0;
            // Besides A and B, a cursor on an empty slot closes the detail too, which happens when
            // the creature was swapped while the detail was open and the new one has no move
            // there.
            if (!ab && CreatureCard_Move(c, c->move_cursor) != 0) {
                const int32_t n = CMove(pressed);
                if (n >= 0) {
                    // The move already shown is refused like an empty slot, and the detail stays
                    // open.
                    if (CreatureCard_Move(c, n) == 0 || n == c->move_cursor) {
                        Sound_PlayEventEffect(kSoundEventRefused);
                    } else {
                        Sound_PlayEventEffect(kSoundEventConfirm);
                        c->move_cursor = uint8_t(n);
                    }
                }
            } else {
                Sound_PlayEventEffect(kSoundEventBack);
                c->state = kCardDetailClosing;
            }
            break;
        }
        case kCardDetailClosing:
            c->detail -= t;
            if (c->detail <= 0.0f) {
                c->detail = 0.0f;
                // The cursor is kept until the input state clears it, so the window can shrink
                // with its move still in it.
                c->state = kCardInput;
            }
            break;
        default: break;
    }
    // The model: set two frames after a change, animated and rendered while the card is shown.
    if (c->reload > 0 && --c->reload == 0 && c->view != nullptr && Shows(c)) {
        ModelView_SetCreature(c->view, &c->entry->creature);
    }
    // No rendering while the card opens or closes; the last image stays in use. The >= relies on
    // the numeric order of the states, with the items and detail states last.
    const bool shown = c->state == kCardInput || c->state >= kCardItems;
    if (shown && c->view != nullptr && Shows(c)) {
        if (c->view->object != nullptr) {
            // Ties the animation to elapsed time, not to frames: t = 1 gives 0x8000 and t = 2
            // twice that.
            Anim_SetSpeed(c->view->object, int32_t(t * float(0x8000)));
        }
        c->image = ModelView_Render(c->view);
    }
    if (lists == nullptr) {
        return;
    }
    const ScreenRect card = CreatureCard_Place(c);
    // The flag is 1 while the card moves and for one update after a new creature; changed is
    // cleared only here, so it outlasts updates without lists.
    MenuLib_AddRect(lists, Key(c), c->changed != 0 || c->state == kCardOpening || c->state == kCardClosing ? 1 : 0,
                    card.x, card.y, card.width, card.height);
    c->changed = 0;
    // Flagged while a move is selected, because its icon blinks. The 72 x 72 area just holds the
    // icons of 24 pixels placed at 0, 24 and 48.
    MenuLib_AddRect(lists, Key(c) + 1, c->move_cursor != 255 ? 1 : 0, c->x + 157, c->y + 112, 72, 72);
    MenuLib_AddRect(lists, Key(c) + 2, 1, c->x + 27, c->y + 37, 73, 73);
    const ScreenRect options = OptionsWindow(c);
    // Flagged during input, when the bobbing pointer is drawn in it.
    MenuLib_AddRect(lists, Key(c) + 3, c->state == kCardInput ? 1 : 0, options.x, options.y, options.width,
                    options.height);
    if (c->state >= kCardDetailOpening) {
        MenuLib_AddRect(lists, Key(c) + 4, 1, c->x + 246, c->y, 302, 135);
    }
}

// The full rectangle from open = 1 on, otherwise a point on the way from the source to it. Closing
// runs the same way backwards, but heads for the target when option 0 was chosen.
ScreenRect CreatureCard_Place(const CreatureCard* c) {
    const ScreenRect full{c->x, c->y, kWidth, kHeight};
    if (c->open >= 1.0f) {
        return full;
    }
    const ScreenRect& from = c->state == kCardClosing && c->option == 0 ? c->target : c->source;
    ScreenRect r;
    MenuLib_LerpRect(&r, &from, &full, MenuLib_Ease4(c->open));
    return r;
}

void CreatureCard_Draw(CreatureCard* c, const MenuRectList* lists) {
    if (c->state == kCardClosed || c->entry == nullptr) {
        return;
    }
    // Without lists every part counts as marked and is drawn.
    auto marked = [&](uint32_t k) { return lists == nullptr || MenuLib_IsRectMarked(lists, k) != 0; };
    const int32_t x = c->x, y = c->y;
    const ScreenRect card = CreatureCard_Place(c);
    // The contents are drawn at their final places, so they wait until the frame has nearly
    // reached its size: at t = 1 from step 15 of 16, as 14 / 16 is 0.875.
    const bool open = c->open >= 0.9f;
    const CreatureRecord& r = c->entry->creature;
    if (marked(Key(c))) {
        MenuLib_DrawFilledWindow(card.x, card.y, card.width, card.height);
    }
    // A creature the game does not know shows no model, picture or names.
    const bool shown = open && Shows(c);
    if (shown && marked(Key(c))) {
        const uint32_t panel = 0x00000064u;  // black at alpha 100
        MenuLib_DrawGradientQuadTranslucent(x + 102, y + 36, 152, 75, panel, panel);
        MenuLib_DrawGradientQuadTranslucent(x + 259, y + 32, 131, 108, panel, panel);
        MenuLib_DrawGradientQuadTranslucent(x + 6, y + 10, 533, 32, panel, panel);
        if (CreatureCard_HasItemChooser(c)) {
            MenuLib_DrawGradientQuadTranslucent(x + 402, y + 139, 137, 51, panel, panel);
        }
        // The nickname may fill its field with no closing zero; the extra byte supplies one.
        char name[sizeof r.nickname + 1] = {};
        std::memcpy(name, r.nickname, sizeof r.nickname);
        const char* gender = MenuLib_GetGenderSign(&r);
        const char* level = Msg_Get(13, 21);
        Text_Begin();
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(4, 0);
        // Position and alignment of each move name, in C-button order: mode 2 for names left of
        // their icon, 0 for those right of it.
        static const int32_t kMoveAt[4][3] = {{169, 116, 2}, {244, 140, 0}, {220, 164, 0}, {145, 140, 2}};
        for (int32_t n = 0; n < 4; n++) {
            if (const int32_t move = CreatureCard_Move(c, n)) {
                const char* m = Move_GetName(move);
                MenuLib_SetTextTypeColor(Move_GetType(move));
                Text_DrawAlignedFormat(x + kMoveAt[n][0], y + kMoveAt[n][1], kMoveAt[n][2], "%s", m != nullptr ? m : "");
            }
        }
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(8, 0);
        Text_DrawFormat(x + 14, y + 14, "%s%s", name, gender != nullptr ? gender : "");
        Text_DrawFormat(x + 137, y + 18, "%s", level != nullptr ? level : "");
        Text_DrawFormat(x + 152, y + 14, "%d", r.level);
        const bool choosing = c->state == kCardItems;
        // While the item picker is open the number, species name and five stats are left out; hit
        // points, types, moves and item stay.
        if (!choosing) {
            const char* no = Msg_Get(13, 17);
            const char* species = Text_GetSpeciesName(r.species);
            Text_DrawFormat(x + 226, y + 18, "%s%03d", no != nullptr ? no : "", r.species);
            Text_DrawFormat(x + 314, y + 18, "%s", species != nullptr ? species : "");
            // Must stay in step with values: speed comes last on the card although its label is
            // entry 5, so row 4, at y + 116, shows label 5 beside the speed.
            static const int32_t kLabels[5] = {3, 4, 6, 7, 5};
            const uint16_t values[5] = {r.attack, r.defence, r.special_attack, r.special_defence, r.speed};
            for (int32_t k = 0; k < 5; k++) {
                const char* label = Msg_Get(13, kLabels[k]);
                Text_DrawFormat(x + 267, y + 40 + 19 * k, "%s", label != nullptr ? label : "");
                Text_DrawAlignedFormat(x + 382, y + 40 + 19 * k, 2, "%d", values[k]);
            }
        }
        Text_DrawFormat(x + 110, y + 44, "%s%s", Text(13, 2), Text(13, 28));
        Text_DrawFormat(x + 152, y + 40, "%d", r.hp);
        if (CreatureCard_HasItemChooser(c)) {
            Text_DrawAlignedFormat(x + 473, y + 147, 1, "%s", Text(13, 8));
            if (c->item > 0) {
                const int32_t grey = CreatureCard_IsItemUnkeepable(c) ? 128 : 255;
                Text_SetColor(grey, grey, grey, 255);
                // Items count from 1 and their messages from 0; the test above keeps item 0 from
                // asking for entry -1.
                Text_DrawAlignedFormat(x + 472, y + 165, 1, "%s", Text(8, c->item - 1));
            }
        }
        // The types: the label in white, the type's name after it in the type's colour; the
        // second line only for a second type of its own.
        const int32_t first = Species_GetType1(r.species);
        const int32_t second = Species_GetType2(r.species);
        auto type_line = [&](int32_t line_y, int32_t label, int32_t type) {
            Text_SetColor(255, 255, 255, 255);
            Text_DrawFormat(x + 110, line_y, "%s%s", Text(13, label), Text(13, 22));
            // Measured with the same font and the same strings as the label just drawn, otherwise
            // the type's name would overlap it or leave a gap.
            const int32_t width = Text_MeasureFormat(8, 0, "%s%s", Text(13, label), Text(13, 22));
            const char* name = Type_GetName(type);
            MenuLib_SetTextTypeColor(type);
            Text_DrawFormat(x + 110 + width, line_y, "%s", name != nullptr ? name : "");
        };
        type_line(y + 68, 18, first);
        if (second != first) {
            type_line(y + 87, 19, second);
        }
        Text_End();
    }
    if (shown && marked(Key(c) + 1)) {
        // The C-button icons around the move ring (C-up, C-right, C-down, C-left); the selected
        // move's blinks grey.
        static const int32_t kIcon[4][3] = {{6, 24, 0}, {5, 48, 24}, {3, 24, 48}, {4, 0, 24}};
        for (int32_t n = 0; n < 4; n++) {
            // time counts updates, so in every 32 of them the selected icon is grey for 15, at
            // remainders 17-31.
            const bool dim = c->move_cursor == n && c->time % 32 > 16;
            DrawIcon(x + 157 + kIcon[n][1], y + 112 + kIcon[n][2], kIcon[n][0], dim ? 0x808080FFu : 0xFFFFFFFFu);
        }
    }
    if (marked(Key(c) + 2)) {
        // The picture window grows about its middle as the card opens.
        const float amount = std::min(c->open, 1.0f);
        const float a = MenuLib_Ease3(amount), b = MenuLib_Ease4(amount);
        const uint32_t blue = 0x6496FFFFu;
        // Half of 73 is 36.5, which keeps the middle fixed: at a = 0.5 the left edge moves in by
        // 18.25 and the width is 36. Width and height follow different curves.
        MenuLib_DrawGradientQuad(int32_t(float(x + 27) + 36.5f * (1.0f - a)), int32_t(float(y + 37) + 36.5f * (1.0f - b)),
                                 int32_t(73.0f * a), int32_t(73.0f * b), 0, blue, blue);
    }
    if (shown && marked(Key(c) + 2)) {
        if (c->image != nullptr) {
            DrawModelImage(x + 35, y + 45, c->image);
        } else {
            MenuLib_DrawCreaturePicture(x + 43, y + 53, c->entry->picture, 1.0f);
        }
        EntrySelectHooks_HuePickerDraw(x + 35, y + 45, 54, 54, &r);
    }
    if (shown && marked(Key(c) + 3)) {
        const ScreenRect w = OptionsWindow(c);
        MenuLib_DrawFilledWindow(w.x, w.y, w.width, w.height);
        if (c->mode == 0 || c->mode == 1) {
            // Moves the first button hint down by up to 28 pixels as the window grows for the move
            // detail.
            const int32_t l =
                c->state >= kCardDetailOpening ? int32_t(28.0f * MenuLib_Ease3(std::min(c->detail / kDetail, 1.0f))) : 0;
            DrawIcon(x + 415, y + 108 + l, 2, 0xFFFFFFFFu);
            DrawIcon(x + 415, y + 162, 1, 0xFFFFFFFFu);
            Text_Begin();
            Text_SetFont(8, 0);
            Text_SetColor(255, 255, 255, 255);
            Text_DrawAlignedFormat(x + 474, y + 14, 1, "%s", Text(15, c->mode + 1));
            for (int32_t k = 0; k < CreatureCard_OptionCount(c); k++) {
                const bool selected = c->option == k;
                const bool grey = k == 0 && CreatureCard_IsItemUnkeepable(c);
                // The selected option is yellow even if it is the shut one; otherwise a shut
                // option 0 is grey and the rest white.
                Text_SetColor(selected ? 255 : grey ? 128 : 255, selected ? 255 : grey ? 128 : 255,
                              selected ? 0 : grey ? 128 : 255, 255);
                Text_DrawFormat(x + 470, y + 38 + 21 * k, "%s", Text(15, 4 + k));
            }
            Text_SetColor(255, 255, 255, 255);
            Text_DrawFormat(x + 440, y + 112 + l, "%s", Text(15, 7));
            Text_DrawFormat(x + 440, y + 166, "%s", Text(15, 8));
            Text_End();
            if (c->state == kCardInput) {
                // The pointer's rows use the same start and step of 21 as the option texts, so the
                // two must change together.
                MenuLib_DrawBobbingPointer(x + 420, y + 38 + 21 * c->option, &c->pointer_phase);
            }
        } else {
            DrawIcon(x + 415, y + 11, 2, 0xFFFFFFFFu);
            Text_Begin();
            Text_SetFont(8, 0);
            Text_SetColor(255, 255, 255, 255);
            Text_DrawFormat(x + 440, y + 15, "%s", Text(15, 7));
            Text_End();
        }
    }
    // Update adds this rectangle only in the detail states, hence the same test here.
    if (shown && c->state >= kCardDetailOpening && marked(Key(c) + 4) && c->move_cursor != 255) {
        const float f = std::min(c->detail / kDetail, 1.0f);
        const int32_t w = int32_t(302.0f * MenuLib_Ease3(f));
        const int32_t h = int32_t(135.0f * MenuLib_Ease4(f));
        // Grows about the middle of its 302 x 135 area: at w = 151 the left edge lies 75 pixels
        // in.
        MenuLib_DrawMoveInfoWindow(x + 246 + (302 - w) / 2, y + (135 - h) / 2, w, h, CreatureCard_Move(c, c->move_cursor));
    }
}
