// fragment33: the zoom view, the full-screen view of one species' model that the lab's book
// offers. The model stands before a mirrored backdrop between two ruler marks; the d-pad turns it,
// left alone for a few seconds it spins slowly about its vertical axis while its pitch returns to
// level. A plays the species' Game Boy cry, START puts the model back into its default
// orientation, B leaves; while a cry plays only START (silently) is taken, and the two frames
// after a cry take nothing. The orientation, animation frame, spin and idle timer go to the book
// when the view ends and come back from it at the next. Game main thread only.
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
