#include "pending/pending.h"

int32_t lang_copy_message_file(int32_t, void*) {
    return 0;
}
uint32_t lang_message_file_size(int32_t) {
    return 0;
}
