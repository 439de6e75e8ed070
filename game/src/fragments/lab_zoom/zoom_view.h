// fragment33: the zoom view, the full-screen view of one species' model that the lab's book
// offers. The model stands before a mirrored backdrop between two ruler marks; the d-pad turns it,
// left alone for a few seconds it spins slowly about its vertical axis while its pitch returns to
// level. A plays the species' Game Boy cry, START puts the model back into its default
// orientation, B leaves; while a cry plays only START (silently) is taken, and the two frames
// after a cry take nothing. The orientation, animation frame, spin and idle timer go to the book
// when the view ends and come back from it at the next. Game main thread only.
//
// The d-pad turns the model (left and right together leave the yaw but still stop the spin); left
// alone for 6 seconds (360 frames at 60 Hz, 300 at 50) it spins about its vertical axis, gaining 16
// units a frame up to 256, while its pitch returns to level (the model view's own routines,
// `models/model_views.h`). A plays the shown species' Game Boy cry, START puts the model back into
// the default orientation (effect 311), B leaves (effect 72). While a cry plays (`GbCry_IsPlaying`,
// the Game Boy sound's channel mask) only START is taken, silently; the two frames after a cry take
// no button.
//
// The shown species (name, types, cry) of 254-278 is 201; the model and the book's entry status use
// the number itself. Status 1 veils the model with the dimmed backdrop; 2 and above show the type
// icons (one when both types are equal).
//
// The help line (message 16 of file 40) is right-aligned: its box ends at x = 291.
//
// The orientation, the animation frame, the spin speed and the idle timer (at most 120 frames
// outstanding) go to the book when the view ends and come back at the next view (`fragment35`,
// `Book_RestoreZoomState` of the book's library, `fragments/lab_book_library/`, which keeps it in
// the book record; without a record nothing is kept). The entry status and the type icons are the
// library's (`BookLib_GetStatus`, `BookLib_DrawTypeIcon`).
//
// The scene is built from the overlay's geo layout (`gZoomGeoLayout` in the image's window), whose
// callback hands the model object to `ZoomView_TakeModelNode`; a window without a layout (the
// synthetic images) gets the model views' host scene. The layout's callback is named by a console
// address the link map does not know, so on the user's image the object is handed over only once
// that address is in `game/link/fragment33.json`.
//
// The model is the one the lab's model loader (`gLabModelLoader`, made by the lab mode for the
// book) already holds; without a loader the object takes the same placement with no model.
#pragma once

#include <cstdint>

#include "models/model_views.h"

struct ZoomView {
    ModelView view;  // the resident model-view record, used in place (its countdown and speed are
                     // the idle timer and the spin speed)
    uint8_t inputDelay;      // frames during which buttons are ignored
    uint8_t channelsBefore;  // the Game Boy sound's channel mask seen in the previous frame
    uint16_t species;        // as the book gave it: 1-251, or 254-278 for the forms of 201
    uint8_t type1, type2;    // the shown species' types
    const char* helpText;
    int16_t helpTextX, helpBoxX, helpBoxW, helpShadeX, helpShadeW, buttonIconX;
    int16_t idleFrames;  // frames without steering before the spin resumes
};

// The view of the run, taken from the scratch heap (null outside a run).
extern ZoomView* gZoomView;
// The model object the geo layout's callback handed over while the scene was built.
extern GraphNode* gZoomModelNode;

// The entry: runs the whole view for the species, answers 0.
uint32_t fragment33(uint64_t ignored, uint64_t species);

// The species whose name, types and cry are shown: the number itself below 254, else 201.
int32_t ZoomView_ShownSpecies(int32_t species);
// Null when the scratch heap has no room (one "[lab]" line).
ZoomView* ZoomView_Setup(int32_t species);
// One frame of the running loop's buttons (the pads read), with the Game Boy sound's channel mask
// read just before them; true once B ends it.
bool ZoomView_Step(uint8_t channels);
void ZoomView_Run();
void ZoomView_Leave();
void ZoomView_Draw();
void ZoomView_UpdateModel(ZoomView* view);
void ZoomView_ResetOrientation(ZoomView* view);
void ZoomView_DrawBackdrop(bool dim);
void ZoomView_DrawFrameBox(int32_t x, int32_t y, int32_t w, int32_t h);
int32_t ZoomView_TakeModelNode(int32_t event, GraphNode* node);
