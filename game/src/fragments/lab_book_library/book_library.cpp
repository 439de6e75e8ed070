// fragment35: the book record's pose copy, the status lookup and the type icons.
//
// The pose kept for the zoom view and the area map (`fragment35` stores it, `Book_RestoreZoomState`
// answers it, false before the first keep or without a record; `BookLib_KeepViewState` /
// `BookLib_RestoreViewState` over a model view: the model's frame and rotation, the view's speed
// and countdown), `BookLib_FormIndex`, `BookLib_GetStatus` (form statuses in the form orders, else
// 254 and up count as 201 and anything outside 1-251 is 0) and the type icons of sprite file 332
// (picture 3 above type 27).
#include "fragments/lab_book_library/book_library.h"

#include <iterator>

#include "fragments/lab_library/lab_commands.h"
#include "graphics/sprite.h"
#include "models/scene_graph.h"

BookRecord* gBookRecord;
int32_t gBookAnimating;

namespace {

constexpr int32_t kIconFile = 332;
constexpr uint8_t kIconPictures[28] = {12, 5, 7, 13, 10, 15, 3, 0, 8, 16, 3, 3, 3, 3,
                                       3,  3, 3, 3, 3,  3,  6, 17, 9, 2, 14, 11, 1, 4};

}  // namespace

uint32_t fragment35(const BookZoomState* state) {
    if (state != nullptr && gBookRecord != nullptr) {
        gBookRecord->largeView = *state;
        gBookRecord->largeViewKept = true;
    }
    return 0;
}

bool Book_RestoreZoomState(BookZoomState* state) {
    if (state == nullptr || gBookRecord == nullptr || !gBookRecord->largeViewKept) {
        return false;
    }
    *state = gBookRecord->largeView;
    return true;
}

BookZoomState BookLib_PoseOf(const ModelView* view) {
    BookZoomState pose{};
    if (view == nullptr) {
        return pose;
    }
    if (const ModelObject* o = view->object) {
        pose.frame = o->anim.position;
        pose.rotation[0] = o->rotation.x;
        pose.rotation[1] = o->rotation.y;
        pose.rotation[2] = o->rotation.z;
    }
    pose.spinSpeed = view->speed;
    pose.idleTimer = view->countdown;
    return pose;
}

void BookLib_KeepViewState(const ModelView* view) {
    const BookZoomState pose = BookLib_PoseOf(view);
    fragment35(&pose);
}

void BookLib_RestoreViewState(ModelView* view) {
    BookZoomState pose{};
    if (view == nullptr || !Book_RestoreZoomState(&pose)) {
        return;
    }
    if (ModelObject* o = view->object) {
        o->anim.position = pose.frame;
        o->rotation = {pose.rotation[0], pose.rotation[1], pose.rotation[2]};
    }
    view->speed = pose.spinSpeed;
    view->countdown = pose.idleTimer;
}

int32_t BookLib_FormIndex(int32_t number) {
    return number == 201 ? 1 : (number + 4) & 0xFF;
}

int32_t BookLib_GetStatus(int32_t species) {
    const BookRecord* r = gBookRecord;
    if (r == nullptr) {
        return 0;
    }
    if (r->listOrder == 4 || r->listOrder == 5) {
        const int32_t form = BookLib_FormIndex(species);
        return form >= 1 && form <= 26 ? r->formStatus[form - 1] : 0;
    }
    if (species >= 254) {
        species = 201;
    }
    return species >= 1 && species <= 251 ? r->status[species - 1] : 0;
}

int32_t BookLib_TypeIconPicture(int32_t type) {
    return type >= 0 && type < int32_t(std::size(kIconPictures)) ? kIconPictures[type] : 3;
}

void BookLib_DrawTypeIcon(int32_t x, int32_t y, int32_t type) {
    if (SpriteImage* icon = Sprite_Get(kIconFile, BookLib_TypeIconPicture(type))) {
        Sprite_Draw(x, y, icon, 0, 0);
    }
}
