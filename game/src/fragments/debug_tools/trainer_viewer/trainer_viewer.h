// The trainer picture viewer (fragment74, heap region "TRNV"; entry TrainerViewer_Run at
// 0x8F600020): any picture of the trainer-picture archive (the shared assets' archive 9,
// Sprite_ReadFromRom) by trainer (file) and face (image), at either resolution, read on A; the
// counts are held as at most 32,767, and without the archive nothing loads. Row 0 picks the
// resolution (A on the same one does nothing), rows 1 and 2 the trainer and face (wrapping), B
// leaves. Its row-label and resolution-name tables and row formats are data at addresses not known
// (they read 0 and empty). Game main thread only.
#pragma once

#include <cstdint>

struct RomArchive;

struct TrainerViewerState {
    RomArchive* archive;      // shared-asset slot 9, or none
    int16_t wanted;           // row 0's resolution: 0 320x240, 1 640x480
    int16_t row;              // 0-2
    int16_t trainer;          // 0 .. trainer count - 1
    int16_t face;             // 0 .. face count - 1
    int16_t resolution;       // the screen's
    int16_t shown_trainer, shown_face;  // what the picture holds; -1 at the start
    int16_t trainer_count;    // files of the archive, at most 32,767 (0 without it)
    int16_t face_count;       // images of the shown trainer's file, at most 32,767
    bool reload;
    void* picture;            // the picture buffer (kRomImageBytes)
};

extern TrainerViewerState gTrainerViewer;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t TrainerViewer_Run(uint64_t unused_a, uint64_t unused_b);
// Reads the picture and its trainer's image count when asked to and it changed.
void TrainerViewer_Reload();
// One frame's buttons: 0 stay, 1 change the resolution, 2 leave.
int32_t TrainerViewer_HandleInput(uint16_t repeated, uint16_t pressed);
void TrainerViewer_DrawFrame();
// The archive's file count, 0-32,767.
int16_t TrainerViewer_CountTrainers(const RomArchive* archive);
