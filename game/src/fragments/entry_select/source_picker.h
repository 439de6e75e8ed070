// The entry select's source chooser: the window of seven places, from a table, from which a
// participant takes the source of a team (the cartridges in the Transfer Paks of slots 1-4, a team
// registered in the cup's team box, registration, the cup's rentals), with the title bar naming the
// participant's controller. The slots are read every frame (a pulled cartridge goes in that frame);
// the cursor moves by the table and by angle (TeamSelect_Atan2, a continued fraction). In
// registration mode only the slots and the rentals are offered.
#pragma once

#include <cstdint>

#include "fragments/entry_select/choice_window.h"
#include "fragments/menu_library/menu_library.h"

struct MenuRectList;

constexpr int32_t kSourcePlaces = 7;
constexpr int32_t kSourceBoxPlace = 4;
constexpr int32_t kSourceRegisterPlace = 5;
constexpr int32_t kSourceRentalPlace = 6;

struct SourcePicker {
    ChoiceWindow choice;  // its notices
    ScreenRect closed_place;
    ScreenRect open_place;
    float open;  // 0-16
    float pointer_phase;
    uint8_t state;
    uint8_t port;
    uint8_t hidden_frames;
    int32_t registering;
    int32_t has_box;
    int32_t first_time;
    int32_t cursor;  // 0-6; -1 none or backed out
    uint8_t* colour;
    const void* background;
    char names[4][12];
    int16_t ids[4];
    uint8_t status[4];  // 0 usable, 2 left out, 3 error icon, 6 unreadable
    int32_t icons[4];
    int32_t box_teams;
    int8_t controller_byte;
    uint8_t participant;
    int32_t selectable;
    int32_t rental_place;
};

enum : uint8_t {
    kSourceHidden = 0,
    kSourceOpening = 1,
    kSourceNotice = 2,
    kSourceInput = 3,
    kSourceClosing = 4,
    kSourceClosed = 5,
};

// A place's row of the fragment's table: icon position and number (-1: the slot's), message,
// label position, and the neighbours up, right, down and left (-1 none).
struct SourcePlace {
    int16_t icon_x, icon_y, icon, message, label_x, label_y;
    int16_t next[4];
};
const SourcePlace& SourcePicker_GetPlace(int32_t place);

// The arctangent of dy / dx in -pi to pi by its continued fraction; 0 for dx = dy = 0, and
// +-1.5707963 for dx = 0.
float TeamSelect_Atan2(float dy, float dx);

void SourcePicker_Open(SourcePicker* s, int32_t has_box, int32_t rental_place, uint8_t* colour,
                       const void* background);
void SourcePicker_Start(SourcePicker* s, int32_t port, int32_t initial, int32_t controller_byte, int32_t participant,
                        int32_t first_time, const ScreenRect* closed, const ScreenRect* open, int32_t registering,
                        int32_t box_teams);
void SourcePicker_Update(SourcePicker* s, MenuRectList* lists);
// One frame's input in state 3: the newly pressed and the pressed-or-repeated words.
void SourcePicker_HandleInput(SourcePicker* s, uint16_t pressed, uint16_t buttons);
void SourcePicker_Draw(SourcePicker* s, const MenuRectList* lists);
ScreenRect SourcePicker_Place(const SourcePicker* s);
// -2 until hidden three frames; then the chosen place, or -1 backed out or nothing selectable.
int32_t SourcePicker_GetResult(const SourcePicker* s);
void SourcePicker_Close(SourcePicker* s);
// The slots' statuses, names, ids and icons read again, and the selectable flag.
void SourcePicker_ReadSlots(SourcePicker* s);
bool SourcePicker_IsValid(const SourcePicker* s, int32_t place);
void SourcePicker_ValidateCursor(SourcePicker* s);
// The place reached from p in direction d (0 up, 1 right, 2 down, 3 left).
int32_t SourcePicker_Move(const SourcePicker* s, int32_t p, int32_t d);
