/*
 * Turns a fatal signal into data a crash report can print, and manages the signal handlers around
 * it. The usual path starts with installing a handler, which first warms up the stack walker and
 * the program base. When a signal arrives, its number, details and machine context become an
 * exception record, from which the stack trace is cut. Each address can then be resolved to a
 * module and function through the loader's module list and the symbol tables on disk. Other
 * functions chain to earlier handlers, end the process with the signal's default action and give a
 * thread its alternate signal stack.
 */
#include "vev/debug/CrashSignals.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace Vev {

// Translates a POSIX signal and its si_code into the matching Windows-style exception constant.
// Only SIGBUS, SIGILL and SIGFPE look at the code; SIGSEGV gives an access violation whatever the
// code is.
uint32_t CrashExceptionCode(int signal, int signalCode) {
#ifndef _WIN32
    switch (signal) {
        case SIGSEGV:
            return kExceptionAccessViolation;
        case SIGBUS:
            // Only a misaligned address counts as misalignment; every other SIGBUS cause is
            // reported as a failed page access.
            return signalCode == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionInPageError;
        case SIGILL:
            return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? kExceptionPrivilegedInstruction
                                                                         : kExceptionIllegalInstruction;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV: return kExceptionIntDivideByZero;
                case FPE_INTOVF: return kExceptionIntOverflow;
                case FPE_FLTDIV: return kExceptionFltDivideByZero;
                case FPE_FLTOVF: return kExceptionFltOverflow;
                case FPE_FLTUND: return kExceptionFltUnderflow;
                case FPE_FLTRES: return kExceptionFltInexactResult;
                case FPE_FLTSUB: return kExceptionArrayBoundsExceeded;
                // FPE_FLTINV lands here, and so does any code without a case above.
                default: return kExceptionFltInvalidOperation;
            }
        default:
            break;
    }
#endif
    (void)signal;
    (void)signalCode;
    // Zero means no mapping: another signal, or a Windows build, where the switch is compiled out.
    return 0;
}

// Copies the general registers, instruction pointer and flags out of a ucontext_t on Linux x86-64
// or a CONTEXT on Windows x64. On other targets the result stays all zero, so callers must accept
// a zero rip.
CrashRegisters CrashReadRegisters(const void* context) {
    CrashRegisters r{};
#if !defined(_WIN32) && defined(__x86_64__) && defined(__linux__)
    if (context == nullptr) {
        return r;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
    const greg_t* g = uc->uc_mcontext.gregs;
    r.rax = static_cast<uint64_t>(g[REG_RAX]);
    r.rcx = static_cast<uint64_t>(g[REG_RCX]);
    r.rdx = static_cast<uint64_t>(g[REG_RDX]);
    r.rbx = static_cast<uint64_t>(g[REG_RBX]);
    r.rsp = static_cast<uint64_t>(g[REG_RSP]);
    r.rbp = static_cast<uint64_t>(g[REG_RBP]);
    r.rsi = static_cast<uint64_t>(g[REG_RSI]);
    r.rdi = static_cast<uint64_t>(g[REG_RDI]);
    r.r8 = static_cast<uint64_t>(g[REG_R8]);
    r.r9 = static_cast<uint64_t>(g[REG_R9]);
    r.r10 = static_cast<uint64_t>(g[REG_R10]);
    r.r11 = static_cast<uint64_t>(g[REG_R11]);
    r.r12 = static_cast<uint64_t>(g[REG_R12]);
    r.r13 = static_cast<uint64_t>(g[REG_R13]);
    r.r14 = static_cast<uint64_t>(g[REG_R14]);
    r.r15 = static_cast<uint64_t>(g[REG_R15]);
    r.rip = static_cast<uint64_t>(g[REG_RIP]);
    // The flags sit in a 64-bit slot of the array but are kept as 32 bits.
    r.eflags = static_cast<uint32_t>(g[REG_EFL]);
#elif defined(_WIN32) && defined(_M_X64)
    if (context == nullptr) {
        return r;
    }
    const auto* c = static_cast<const CONTEXT*>(context);
    r.rax = c->Rax;
    r.rcx = c->Rcx;
    r.rdx = c->Rdx;
    r.rbx = c->Rbx;
    r.rsp = c->Rsp;
    r.rbp = c->Rbp;
    r.rsi = c->Rsi;
    r.rdi = c->Rdi;
    r.r8 = c->R8;
    r.r9 = c->R9;
    r.r10 = c->R10;
    r.r11 = c->R11;
    r.r12 = c->R12;
    r.r13 = c->R13;
    r.r14 = c->R14;
    r.r15 = c->R15;
    r.rip = c->Rip;
    r.eflags = static_cast<uint32_t>(c->EFlags);
#else
    (void)context;
#endif
    return r;
}

void CrashWriteStderr(const char* text) {
#ifndef _WIN32
    // Unbuffered write() avoids the stdio buffers and locks, which the crashing thread may have
    // been using when it was interrupted.
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) {
            return;
        }
        // write() may accept only part of the text. If it takes 10 of 30 bytes, the next round
        // starts at byte 10 with 20 left.
        text += n;
        left -= static_cast<size_t>(n);
    }
#else
    std::fputs(text, stderr);
    std::fflush(stderr);
#endif
}

#ifndef _WIN32

namespace {

std::atomic<uintptr_t> gProgramBase{0};
// Set only after gProgramBase is stored. A separate flag is needed because zero is a valid base
// for a program linked at a fixed address.
std::atomic<bool> gProgramBaseKnown{false};
// Number of calls into earlier handlers now running, counted over all threads.
std::atomic<int> gChainDepth{0};

// Carries the address into the dl_iterate_phdr callback and the answer back out. The bias is what
// the loader added to the addresses in the file, so pc minus bias is comparable with symbol
// values.
struct ModuleQuery {
    uintptr_t pc = 0;
    uintptr_t bias = 0;
    bool found = false;
    bool isProgram = false;
    char path[512] = {};
};

// Callback run once per loaded object. Returning 0 moves on to the next object, and 1 ends the
// walk.
int FindModule(dl_phdr_info* info, size_t, void* data) {
    auto* query = static_cast<ModuleQuery*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) {
            continue;
        }
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // The end is exclusive and uses the size in memory, which also covers zero-filled data.
        // With bias 0x5000, p_vaddr 0x1000 and p_memsz 0x200, addresses 0x6000 to 0x61FF match.
        if (query->pc >= start && query->pc < start + ph.p_memsz) {
            query->found = true;
            query->bias = info->dlpi_addr;
            const char* name = info->dlpi_name;
            // The loader lists the main program with an empty name, so its path is left blank here
            // and filled in by CrashLookupSymbol.
            query->isProgram = name == nullptr || name[0] == '\0';
            if (!query->isProgram) {
                std::snprintf(query->path, sizeof(query->path), "%s", name);
            }
            return 1;
        }
    }
    return 0;
}

int FindProgramBase(dl_phdr_info* info, size_t, void* data) {
    // The first entry is the program itself.
    *static_cast<uintptr_t*>(data) = info->dlpi_addr;
    return 1;
}

// readlink() adds no terminator, hence the byte held back from size. On failure the result is an
// empty string, which makes the caller skip the file lookup.
void ReadProgramPath(char* out, size_t size) {
    const ssize_t n = ::readlink("/proc/self/exe", out, size - 1);
    out[n > 0 ? static_cast<size_t>(n) : 0] = '\0';
}

// Stores the demangled form of C++ names, which start with _Z, and the raw name otherwise. A name
// too long for the field is cut.
void CopyName(const char* mangled, CrashSymbol* out) {
    // Starts as a failure so that a name that was never passed to the demangler is copied
    // unchanged.
    int status = -1;
    char* demangled = nullptr;
    if (mangled[0] == '_' && mangled[1] == 'Z') {
        demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    }
    std::snprintf(out->name, sizeof(out->name), "%s", (status == 0 && demangled) ? demangled : mangled);
    // The demangler allocates its result with malloc(), so it is released here; free() accepts the
    // null left by the other path.
    std::free(demangled);
}

// Searches one symbol table section of a mapped ELF file for the function containing offset.
bool SearchSymbols(const uint8_t* image, size_t size, const ElfW(Shdr)* shdrs, size_t count, uint32_t type,
                   uintptr_t offset, const char** name, uintptr_t* value) {
    // The offset is a link-time address, that is, without the load bias. The resulting name points
    // into the mapped file, so it must be copied before the mapping goes away.
    bool found = false;
    uintptr_t bestValue = 0;
    bool bestContains = false;
    for (size_t s = 0; s < count; ++s) {
        const ElfW(Shdr)& sh = shdrs[s];
        // For a symbol table, sh_link is the index of the section that holds its names. It is
        // checked before it is used as an index below.
        if (sh.sh_type != type || sh.sh_entsize != sizeof(ElfW(Sym)) || sh.sh_link >= count) {
            continue;
        }
        const ElfW(Shdr)& strtab = shdrs[sh.sh_link];
        if (sh.sh_offset + sh.sh_size > size || strtab.sh_offset + strtab.sh_size > size) {
            continue;
        }
        const auto* syms = reinterpret_cast<const ElfW(Sym)*>(image + sh.sh_offset);
        const size_t n = sh.sh_size / sizeof(ElfW(Sym));
        const char* strings = reinterpret_cast<const char*>(image + strtab.sh_offset);
        for (size_t i = 0; i < n; ++i) {
            const ElfW(Sym)& sym = syms[i];
            const unsigned symType = ELF64_ST_TYPE(sym.st_info);
            // Undefined symbols are imports with no code in this file, and symbols above the
            // offset cannot contain it.
            if ((symType != STT_FUNC && symType != STT_GNU_IFUNC) || sym.st_shndx == SHN_UNDEF ||
                sym.st_name >= strtab.sh_size || sym.st_value > offset) {
                continue;
            }
            // For offset 0x130, take one function at 0x100 of size 0x40 and a label at 0x120 of
            // size 0. The label is nearer, but only the first contains the offset, so the first is
            // kept.
            const bool contains = offset < sym.st_value + sym.st_size;
            // A symbol that contains the address beats the nearest one below it that does not.
            if (!found || (contains && !bestContains) ||
                (contains == bestContains && sym.st_value > bestValue)) {
                found = true;
                bestValue = sym.st_value;
                bestContains = contains;
                *name = strings + sym.st_name;
            }
        }
    }
    *value = bestValue;
    return found;
}

// Reads the file from disk because the section headers and the full symbol table are normally not
// loaded into memory. When nothing is found, out is left as it was.
bool LookupInFile(const char* path, uintptr_t offset, CrashSymbol* out, uintptr_t bias) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = false;
    // A file no larger than the ELF header has no room for sections, and the header is read
    // straight from the mapping below.
    if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(sizeof(ElfW(Ehdr)))) {
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            const auto* image = static_cast<const uint8_t*>(map);
            const auto* eh = reinterpret_cast<const ElfW(Ehdr)*>(image);
            if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
                eh->e_shentsize == sizeof(ElfW(Shdr)) && eh->e_shoff + eh->e_shnum * sizeof(ElfW(Shdr)) <= size) {
                const auto* shdrs = reinterpret_cast<const ElfW(Shdr)*>(image + eh->e_shoff);
                const char* name = nullptr;
                uintptr_t value = 0;
                // The full table comes first since it also lists functions with internal linkage.
                // A stripped file has only the dynamic table, which holds the exported ones.
                if (SearchSymbols(image, size, shdrs, eh->e_shnum, SHT_SYMTAB, offset, &name, &value) ||
                    SearchSymbols(image, size, shdrs, eh->e_shnum, SHT_DYNSYM, offset, &name, &value)) {
                    // The copy has to happen before munmap(), because name still points into the
                    // mapping.
                    CopyName(name, out);
                    // Adding the bias turns the link-time value back into an address in this
                    // process, comparable with pc.
                    out->start = bias + value;
                    out->hasSymbol = true;
                    ok = true;
                }
            }
            ::munmap(map, size);
        }
    }
    ::close(fd);
    return ok;
}

// The alternate signal stack of one thread, released when the thread ends.
struct ThreadCrashStack {
    void* memory = nullptr;
    size_t size = 0;

    // The kernel must stop using the stack before its memory is unmapped; otherwise a later signal
    // on this thread would be delivered onto unmapped pages.
    ~ThreadCrashStack() {
        if (memory == nullptr) {
            return;
        }
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        ::sigaltstack(&disable, nullptr);
        ::munmap(memory, size);
    }
};

thread_local ThreadCrashStack tCrashStack;

// Room for the report, the symbol lookups and the message box: well above SIGSTKSZ.
constexpr size_t kCrashStackSize = 1024 * 1024;

}  // namespace

// The order matters: CrashInstallSignalHandler fills its array of previous actions in this order,
// and CrashSignalIndex returns positions in it.
const int kCrashSignals[kCrashSignalCount] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// Gives the slot of a signal's previous action, or -1 for a signal that is not handled here.
int CrashSignalIndex(int signal) {
    for (int i = 0; i < kCrashSignalCount; ++i) {
        if (kCrashSignals[i] == signal) {
            return i;
        }
    }
    return -1;
}

// Walks the loader's list on the first call and returns the cached value afterwards. Threads that
// race here compute the same base, and the release and acquire pair on the flag ensures that a
// thread seeing it set also sees the base.
uintptr_t CrashProgramBase() {
    if (!gProgramBaseKnown.load(std::memory_order_acquire)) {
        uintptr_t base = 0;
        dl_iterate_phdr(FindProgramBase, &base);
        gProgramBase.store(base, std::memory_order_relaxed);
        gProgramBaseKnown.store(true, std::memory_order_release);
    }
    return gProgramBase.load(std::memory_order_relaxed);
}

// Fills in as much as it can find. A false result only means that no function name was found; the
// module may still be set.
bool CrashLookupSymbol(uintptr_t pc, CrashSymbol* out) {
    *out = CrashSymbol{};
    ModuleQuery query;
    query.pc = pc;
    dl_iterate_phdr(FindModule, &query);
    if (query.found) {
        if (query.isProgram) {
            ReadProgramPath(query.path, sizeof(query.path));
        }
        if (query.path[0] != '\0') {
            std::snprintf(out->module, sizeof(out->module), "%s", query.path);
            out->hasModule = true;
            // The result is not checked, because the hasSymbol test below decides whether the
            // loader has to be asked.
            LookupInFile(query.path, pc - query.bias, out, query.bias);
        }
    }
    if (!out->hasSymbol) {
        // Modules without a file (the vDSO) or unreadable files: the loader's dynamic symbols.
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(pc), &info) != 0) {
            if (info.dli_sname != nullptr) {
                CopyName(info.dli_sname, out);
                out->start = reinterpret_cast<uintptr_t>(info.dli_saddr);
                out->hasSymbol = true;
            }
            if (!out->hasModule && info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
                std::snprintf(out->module, sizeof(out->module), "%s", info.dli_fname);
                out->hasModule = true;
            }
        }
    }
    return out->hasSymbol;
}

// Writes up to max return addresses, beginning with the faulting instruction, and returns how many
// were written.
int CrashCaptureFaultTrace(const CrashException& exception, uintptr_t* out, int max) {
    if (max <= 0) {
        return 0;
    }
    void* frames[256];
    const int n = ::backtrace(frames, 256);
    // The walk begins inside the signal handler, so frames before the faulting address are
    // dropped. If it yields h1, h2, rip, a, b, the output is rip, a, b.
    const uintptr_t rip = exception.address;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == rip) {
            first = i;
            break;
        }
    }
    int count = 0;
    if (first < 0) {
        // The unwinder did not reach the faulting frame (a jump to a bad address, say): the
        // frames it found belong to the signal handler, so the trace is the faulting instruction
        // alone, plus the caller where the stack shows it.
        out[count++] = rip;
        first = 0;
        if (rip == 0 && exception.context != nullptr) {
            // A call through a null pointer: the return address is at the top of the stack.
            const CrashRegisters regs = CrashReadRegisters(exception.context);
            // The call pushed its return address just before jumping to zero, and no code has run
            // since. With max 1 there is only room for the zero address.
            if (regs.rsp != 0 && count < max) {
                out[count++] = *reinterpret_cast<const uintptr_t*>(regs.rsp);
            }
            return count;
        }
        return count;
    }
    for (int i = first; i < n && count < max; ++i) {
        out[count++] = reinterpret_cast<uintptr_t>(frames[i]);
    }
    return count;
}

// The first backtrace() call may load the unwinder library and allocate memory, which should not
// happen inside a crash, so one is made early and its frames are ignored.
void CrashPrepare() {
    void* frames[4];
    ::backtrace(frames, 4);
    CrashProgramBase();
}

// The record keeps info and context as pointers, so it must not be used after the signal handler
// returns.
CrashException CrashExceptionFromSignal(int signal, siginfo_t* info, void* context) {
    CrashException e;
    e.signal = signal;
    e.info = info;
    e.context = context;
    e.code = CrashExceptionCode(signal, info != nullptr ? info->si_code : 0);
    e.address = static_cast<uintptr_t>(CrashReadRegisters(context).rip);
    // For SIGILL and SIGFPE, si_addr is the instruction itself, which address already holds; only
    // these two signals carry a separate data address.
    if (info != nullptr && (signal == SIGSEGV || signal == SIGBUS)) {
        e.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    }
    return e;
}

// If previous is not null, it must have room for kCrashSignalCount entries.
void CrashInstallSignalHandler(CrashSignalHandler handler, struct sigaction* previous) {
    CrashPrepare();
    struct sigaction action {};
    action.sa_sigaction = handler;
    // SA_ONSTACK lets the handler run after a stack overflow, provided the thread has an alternate
    // stack. SA_NODEFER leaves the signal unblocked, so a second fault inside the handler enters
    // it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCrashSignalCount; ++i) {
        ::sigaction(kCrashSignals[i], &action, previous != nullptr ? &previous[i] : nullptr);
    }
}

// Passes the signal to the handler that was installed before. A default or ignore entry calls
// nothing, so the caller must decide what happens next.
void CrashCallPrevious(const struct sigaction& previous, int signal, siginfo_t* info, void* context) {
    gChainDepth.fetch_add(1);
    // The flag tells which of the two handler forms was registered; they share storage, so reading
    // the wrong one would call with the wrong arguments.
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(signal, info, context);
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
    }
    gChainDepth.fetch_sub(1);
}

// True while any thread is inside CrashCallPrevious, which lets a handler notice that it was
// entered from there.
bool CrashInChainedCall() {
    return gChainDepth.load() > 0;
}

// Restores the default action and raises the signal again, so the parent process sees a death by
// that signal and not a normal exit. Does not return.
void CrashEndUnhandled(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // A blocked signal would stay pending instead of ending the process. The last-resort exit
    // status follows the shell convention: 139 for SIGSEGV, which is 11.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A signal that raise() does not end the process with (a masked one, say): end it anyway.
    ::_exit(128 + signal);
}

#else  // _WIN32

// On Windows the module handle of the executable is its load address.
uintptr_t CrashProgramBase() {
    return reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
}

void CrashPrepare() {
    // The stack walk is done by DbgHelp at the time of the crash; nothing to load in advance.
    CrashProgramBase();
}

#endif

}  // namespace Vev

// Alternate stacks belong to a single thread, so each thread that needs one calls this itself.
// Repeated calls do nothing, and failures leave the thread without one.
void crash_install_thread_stack() {
#ifndef _WIN32
    if (Vev::tCrashStack.memory != nullptr) {
        return;
    }
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp != nullptr) {
        return;  // someone gave this thread one already
    }
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages this maps 1052672 bytes: one guard page and 1048576 usable bytes above
    // it. Stacks grow downwards here, so an overrun hits the guard.
    const size_t size = Vev::kCrashStackSize + page;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    // The lowest page guards against the handler overrunning its own stack.
    ::mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<uint8_t*>(memory) + page;
    stack.ss_size = Vev::kCrashStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return;
    }
    // Recorded only once the kernel has accepted the stack. The address and size include the guard
    // page, so the destructor unmaps the whole region.
    Vev::tCrashStack.memory = memory;
    Vev::tCrashStack.size = size;
#endif
}
