#include "pending/pending.h"

void Meter_StartFrame() {}
void Meter_Tick() {}
void Meter_Mark() {}
void Meter_Cpu(int) {}
int32_t Image_Width(const void*) {
    return 320;
}
