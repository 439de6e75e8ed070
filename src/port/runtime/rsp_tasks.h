// Host execution of the audio command lists and picture-decoding tasks that the game prepares for
// the signal processor. Both run on the calling thread and return when the work is done.
#pragma once

#include <cstdint>

void acmd_run_list(uint64_t* data_ptr, uint32_t data_size);
void jpeg_task_run(uint64_t* data_ptr);
