// Placeholders until the host's audio and picture-decoding engines exist: they do no work, so a
// task counts as done at once. Replace this file with the real implementations.
#include "port/runtime/rsp_tasks.h"

void acmd_run_list(uint64_t*, uint32_t) {}

void jpeg_task_run(uint64_t*) {}
