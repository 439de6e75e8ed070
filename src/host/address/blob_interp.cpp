// The console code interpreter: runs the short leaf routines that data-only fragments keep at
// their entry (pick a pointer by the argument, return it) over the image's bytes. Only the
// instructions such routines use are known; anything else ends the run with 0. Memory is read
// only inside the image's link window; stores change nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/runtime/rt_env.h"

namespace {

// Placed in the return address register, so a taken jump to this value ends the run. It is
// compared before the target is checked against the image.
constexpr uint32_t kReturnSentinel = 0xDEAD0000u;
// Turns an endless loop into a failed run. A branch and its delay slot count as one step.
constexpr uint32_t kStepLimit = 100000;

RtCachedSwitch<bool> g_trace_blob([] { return rt_env_present("PORT_TRACE_BLOB"); });

struct Run {
    // The image's first byte stands at console address base, and addresses from base up to but not
    // including end can be read.
    const uint8_t* image;
    uint32_t base;
    uint32_t end;
    uint32_t r[32];
    // A negative value other than -2 means the image is in no slot.
    int32_t blob_slot;  // -2 until asked for
};

// The blob slot holding the image, looked up on first need (jumps out of the image, the result).
int32_t blob_slot(Run& run) {
    // The answer is kept even when there is no slot. vblob_run_entry asks before the first
    // instruction, so later calls just read the field.
    if (run.blob_slot == -2) {
        run.blob_slot = vblob_slot_of(run.image);
    }
    return run.blob_slot;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool in_image(const Run& run, uint32_t address, uint32_t bytes) {
    // The sum is 64-bit so that an address near the top cannot wrap: 0xFFFFFFFE plus 4 stays above
    // end.
    return address >= run.base && uint64_t(address) + bytes <= run.end;
}

bool fetch(const Run& run, uint32_t pc, uint32_t* word) {
    if (!in_image(run, pc, 4)) {
        return false;
    }
    *word = be32(run.image + (pc - run.base));
    return true;
}

// The aligned word that holds address, when it lies in the image.
bool load_word_at(const Run& run, uint32_t address, uint32_t* word) {
    // Reads from address exactly as given. Narrow loads clear the low two bits before calling,
    // while LW passes its address through.
    if (!in_image(run, address, 4)) {
        return false;
    }
    *word = be32(run.image + (address - run.base));
    return true;
}

int32_t simm(uint32_t insn) {
    // The cast through int16_t extends the sign, so 0xFFFD becomes -3.
    return int16_t(insn & 0xFFFF);
}

// Branch means that a delay slot follows, whether or not the branch is taken.
enum class Step { Next, Branch, Fail };

// A load: false when it leaves the image (rt is then 0).
bool do_load(Run& run, uint32_t op, uint32_t rt, uint32_t address) {
    uint32_t word = 0;
    bool ok;
    if (op == 35) {  // LW, any alignment
        ok = load_word_at(run, address, &word);
        run.r[rt] = ok ? word : 0;
        return ok;
    }
    ok = load_word_at(run, address & ~3u, &word);
    if (!ok) {
        run.r[rt] = 0;
        return false;
    }
    // Lane 0 is the top byte of the big-endian word. With 0x11223344, lane 1 shifts by 16 and
    // gives 0x22; a halfword at lane 2 shifts by 0 and gives 0x3344. Halfword loads ignore bit 0
    // of the address.
    const uint32_t lane = address & 3;
    switch (op) {
        case 32: run.r[rt] = uint32_t(int32_t(int8_t(word >> (8 * (3 - lane))))); break;   // LB
        case 36: run.r[rt] = (word >> (8 * (3 - lane))) & 0xFF; break;                      // LBU
        case 33: run.r[rt] = uint32_t(int32_t(int16_t(word >> (16 * (1 - (lane >> 1)))))); break;  // LH
        case 37: run.r[rt] = (word >> (16 * (1 - (lane >> 1)))) & 0xFFFF; break;            // LHU
        default: return false;
    }
    return true;
}

// The restricted set allowed in a delay slot.
bool delay_slot(Run& run, uint32_t insn) {
    // Branches and jumps are not in the set, so a slot cannot redirect the run.
    const uint32_t op = insn >> 26, rs = (insn >> 21) & 31, rt = (insn >> 16) & 31, rd = (insn >> 11) & 31;
    bool ok = true;
    if (insn == 0) {
        // NOP
    } else if (op == 0 && (insn & 0x3F) == 33) {
        run.r[rd] = run.r[rs] + run.r[rt];
    } else if (op == 0 && (insn & 0x3F) == 37) {
        run.r[rd] = run.r[rs] | run.r[rt];
    } else if (op == 9) {
        run.r[rt] = run.r[rs] + uint32_t(simm(insn));
    } else if (op == 13) {
        run.r[rt] = run.r[rs] | (insn & 0xFFFF);
    } else if (op == 15) {
        run.r[rt] = (insn & 0xFFFF) << 16;
    } else if (op == 35) {
        ok = do_load(run, op, rt, run.r[rs] + uint32_t(simm(insn)));
    } else if (op == 43 && rs == 29) {
        // A store to the stack: no effect.
    } else {
        ok = false;
    }
    // Instructions may name register 0 as their destination, so it is cleared again to keep
    // reading as zero.
    run.r[0] = 0;
    return ok;
}

// Executes one non-delay instruction; a branch or jump sets *target and *taken.
Step execute(Run& run, uint32_t pc, uint32_t insn, uint32_t* target, bool* taken) {
    const uint32_t op = insn >> 26, rs = (insn >> 21) & 31, rt = (insn >> 16) & 31, rd = (insn >> 11) & 31;
    const uint32_t sa = (insn >> 6) & 31;
    // Both operands are read before the destination is written, so an instruction may overwrite
    // its own source.
    const uint32_t s = run.r[rs], t = run.r[rt];
    // Offsets count words from the delay slot: at 0x8140002C an offset of -3 gives 0x81400030 - 12
    // = 0x81400024.
    const uint32_t branch_to = pc + 4 + uint32_t(simm(insn) * 4);
    Step result = Step::Next;
    switch (op) {
        case 0:
            switch (insn & 0x3F) {
                case 0: run.r[rd] = t << sa; break;
                case 2: run.r[rd] = t >> sa; break;
                case 3: run.r[rd] = uint32_t(int32_t(t) >> sa); break;
                case 4: run.r[rd] = t << (s & 31); break;
                case 6: run.r[rd] = t >> (s & 31); break;
                // The target is captured before the delay slot runs, so a slot that writes the
                // same register does not change it.
                case 8: *target = s; *taken = true; result = Step::Branch; break;
                // The trapping and wrapping forms are treated alike: overflow wraps.
                case 32: case 33: run.r[rd] = s + t; break;
                case 34: case 35: run.r[rd] = s - t; break;
                case 36: run.r[rd] = s & t; break;
                case 37: run.r[rd] = s | t; break;
                case 38: run.r[rd] = s ^ t; break;
                case 39: run.r[rd] = ~(s | t); break;
                case 42: run.r[rd] = int32_t(s) < int32_t(t) ? 1 : 0; break;
                case 43: run.r[rd] = s < t ? 1 : 0; break;
                default: return Step::Fail;
            }
            break;
        case 1:
            if (rt == 0) {
                *taken = int32_t(s) < 0;
            } else if (rt == 1) {
                *taken = int32_t(s) >= 0;
            } else {
                // The other forms in this group, including those that set a return address, end
                // the run.
                return Step::Fail;
            }
            *target = branch_to;
            result = Step::Branch;
            break;
        case 2:
            *target = ((pc + 4) & 0xF0000000u) | ((insn & 0x03FFFFFFu) << 2);
            *taken = true;
            result = Step::Branch;
            break;
        case 4: *taken = s == t; *target = branch_to; result = Step::Branch; break;
        case 5: *taken = s != t; *target = branch_to; result = Step::Branch; break;
        case 6: *taken = int32_t(s) <= 0; *target = branch_to; result = Step::Branch; break;
        case 7: *taken = int32_t(s) > 0; *target = branch_to; result = Step::Branch; break;
        case 8: case 9: run.r[rt] = s + uint32_t(simm(insn)); break;
        case 10: run.r[rt] = int32_t(s) < simm(insn) ? 1 : 0; break;
        // The immediate is sign-extended first and then compared unsigned, so 0xFFFF stands for
        // 0xFFFFFFFF.
        case 11: run.r[rt] = s < uint32_t(simm(insn)) ? 1 : 0; break;
        case 12: run.r[rt] = s & (insn & 0xFFFF); break;
        case 13: run.r[rt] = s | (insn & 0xFFFF); break;
        case 14: run.r[rt] = s ^ (insn & 0xFFFF); break;
        case 15: run.r[rt] = (insn & 0xFFFF) << 16; break;
        case 32: case 33: case 35: case 36: case 37:
            if (!do_load(run, op, rt, s + uint32_t(simm(insn)))) {
                run.r[0] = 0;
                return Step::Fail;
            }
            break;
        case 40: case 41: case 43:
            // A store through the stack register is skipped; through another register it fails the
            // run, since its effect would be lost.
            if (rs != 29) {
                return Step::Fail;
            }
            break;
        default:
            return Step::Fail;
    }
    run.r[0] = 0;
    return result;
}

// Reports the instruction that stopped the run, or 0 for it when pc itself is outside the image.
// The returned 0 looks the same as a routine that really returns 0.
uint32_t fail(uint32_t pc, const Run& run, uint32_t a0) {
    uint32_t word = 0;
    if (!fetch(run, pc, &word)) {
        word = 0;
    }
    std::fprintf(stderr, "[blob-entry] cannot run fragment code at 0x%08x (insn 0x%08x, arg %d)\n", pc, word,
                 int32_t(a0));
    return 0;
}

}  // namespace

// Runs the routine with a0 and a1 in the argument registers and returns its v0. The image must
// have at least 32 readable bytes, because the header is read before a size is known.
uint32_t vblob_run_entry(const uint8_t* image, uint32_t a0, uint32_t a1) {
    if (image == nullptr) {
        return 0;
    }
    Run run{};
    run.image = image;
    const uint32_t target = (be32(image) & 0x03FFFFFFu) << 2;
    // The entry jump names the link window: a target of 0x01400020 gives base 0x81400000 and a
    // first pc of 0x81400020.
    run.base = 0x80000000u | (target & 0x0FF00000u);
    uint32_t memory_size;
    std::memcpy(&memory_size, image + 28, 4);
    // An image in a blob slot is read no further than the slot, whose size was checked against
    // the memory its owner holds when it was mapped.
    run.blob_slot = -2;
    if (blob_slot(run) >= 0) {
        memory_size = std::min(memory_size, blob_slot_table()[run.blob_slot].size);
    }
    // Added in 64 bits and capped, so a large declared size cannot wrap end below base.
    const uint64_t end = uint64_t(run.base) + memory_size;
    run.end = end > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(end);
    run.r[4] = a0;
    run.r[5] = a1;
    run.r[29] = 0xFFFFFF00u;
    run.r[31] = kReturnSentinel;
    uint32_t pc = 0x80000000u | (target & 0x0FFFFFFCu);
    const bool trace = g_trace_blob.Get();
    for (uint32_t steps = 0;; ++steps) {
        if (steps >= kStepLimit) {
            return fail(pc, run, a0);
        }
        uint32_t insn = 0;
        if (!fetch(run, pc, &insn)) {
            return fail(pc, run, a0);
        }
        if (trace) {
            std::fprintf(stderr, "[blob] %08x: %08x  a0=%08x v0=%08x v1=%08x at=%08x t6=%08x\n", pc, insn, run.r[4],
                         run.r[2], run.r[3], run.r[1], run.r[14]);
        }
        uint32_t to = 0;
        bool taken = false;
        const Step step = execute(run, pc, insn, &to, &taken);
        if (step == Step::Fail) {
            return fail(pc, run, a0);
        }
        if (step == Step::Next) {
            pc += 4;
            continue;
        }
        // The slot runs whether or not the branch is taken, after execute has already settled the
        // condition and target.
        uint32_t slot_insn = 0;
        const bool slot_in = fetch(run, pc + 4, &slot_insn);
        if (trace) {
            std::fprintf(stderr, "[blob] %08x: %08x  (delay slot)\n", pc + 4, slot_in ? slot_insn : 0);
        }
        if (!slot_in || !delay_slot(run, slot_insn)) {
            return fail(pc + 4, run, a0);
        }
        if (!taken) {
            // Skips the branch and the slot that has just run.
            pc += 8;
            continue;
        }
        if (to == kReturnSentinel) {
            break;
        }
        // A target outside the link window may still mean this image. With slot 2, 0x30200040
        // becomes base + 0x40; with no slot, a bare offset below 1 MiB is taken from base. Other
        // targets stay as they are, and the next fetch fails.
        if (!in_image(run, to, 1)) {
            if (blob_slot(run) >= 0) {
                const uint32_t window = 0x30000000u + uint32_t(run.blob_slot) * 0x100000u;
                if ((to ^ window) <= 0xFFFFF) {
                    to = run.base | (to & 0xFFFFF);
                }
            } else if (to <= 0xFFFFF) {
                to = run.base | to;
            }
        }
        pc = to;
    }
    const uint32_t v0 = run.r[2];
    // A pointer into a slotted image goes back as a blob address, which rt_resolve_console_address
    // can translate: with base 0x81400000 and slot 2, 0x81400120 becomes 0x30200120. Other values
    // are returned unchanged.
    if (v0 >= run.base && v0 < run.end && blob_slot(run) >= 0) {
        return 0x30000000u + uint32_t(run.blob_slot) * 0x100000u + (v0 & 0xFFFFF);
    }
    return v0;
}
