// Everything of the console's operating-system interface that the game's code includes at once.
#pragma once

#include "libultra/os_message.h"
#include "libultra/os_task.h"
#include "libultra/os_thread.h"
#include "libultra/os_time.h"
#include "libultra/ultratypes.h"
