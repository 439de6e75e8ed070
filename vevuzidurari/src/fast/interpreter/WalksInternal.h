#pragma once

// Shared by the dry walks, the snapshot and the render targets.

#include <list>
#include <memory>

#include "InterpreterInternal.h"

namespace Fast {

// A copy of the state a run carries over: RSP and RDP records, segments, native size, TMEM
// regions (the copied TMEM slots' pointers redirected into the copied regions).
struct InterpStateCopy {
    std::unique_ptr<RspState> rsp;
    std::unique_ptr<RdpState> rdp;
    uint64_t segments[16] = {};
    uint32_t native_width = 0, native_height = 0;
    std::list<TmemRegion> tmem;
    bool valid = false;
};
InterpStateCopy gfx_copy_interp_state(Interpreter* in);
InterpStateCopy gfx_clone_interp_state(const InterpStateCopy& copy);
// Puts a copy back (the copy is consumed).
void gfx_restore_interp_state(Interpreter* in, InterpStateCopy&& copy);

// The game address the TMEM bytes of a tile were loaded from (0 when none).
uint64_t gfx_tmem_source(Interpreter* in, const TileDescriptor& tile);

// The end of a run for the system's own commands: the directory stack is emptied.
void gfx_port_end_run();
size_t gfx_directory_depth();

}  // namespace Fast
