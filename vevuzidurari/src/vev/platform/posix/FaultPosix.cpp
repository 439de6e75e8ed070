// Fault handling on POSIX systems: handlers of the four fatal signals on each thread's alternate
// stack, the registers from the signal's ucontext_t, the stack from the unwinder (backtrace) and
// symbols from the modules' ELF symbol tables, read from their files at the time of the fault.

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

constexpr int kSignalCount = 4;
constexpr int kSignals[kSignalCount] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// The handler faults reach, and what the process had for the signals before our entry took them.
std::atomic<FaultHandler> gCurrent{nullptr};
struct sigaction gSystem[kSignalCount];

std::atomic<uintptr_t> gProgramBase{0};
std::atomic<bool> gProgramBaseKnown{false};

int SignalIndex(int signal) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == signal) {
            return i;
        }
    }
    return -1;
}

bool IsHandlerFunction(const struct sigaction& action) {
    if (action.sa_flags & SA_SIGINFO) {
        return action.sa_sigaction != nullptr;
    }
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr;
}

// The process's earlier handlers, as one handler of ours to chain to.
void CallSystemHandlers(const Fault& fault) {
    const int index = SignalIndex(fault.signal);
    if (index < 0) {
        return;
    }
    const struct sigaction& previous = gSystem[index];
    if (!IsHandlerFunction(previous)) {
        return;
    }
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(fault.signal, static_cast<siginfo_t*>(fault.info), fault.context);
    } else {
        previous.sa_handler(fault.signal);
    }
}

// Ends a fault that no one else ends: the default action of the signal (terminate, core dump).
[[noreturn]] void EndUnhandled(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A signal that raise() does not end the process with (a masked one, say): end it anyway.
    ::_exit(128 + signal);
}

Fault FaultFromSignal(int signal, siginfo_t* info, void* context) {
    Fault fault;
    fault.signal = signal;
    fault.info = info;
    fault.context = context;
    fault.code = FaultCodeOfSignal(signal, info != nullptr ? info->si_code : 0);
    fault.address = static_cast<uintptr_t>(ReadFaultRegisters(context).rip);
    if (info != nullptr && (signal == SIGSEGV || signal == SIGBUS)) {
        fault.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    }
    return fault;
}

void SignalEntry(int signal, siginfo_t* info, void* context) {
    const Fault fault = FaultFromSignal(signal, info, context);
    if (FaultHandler handler = gCurrent.load()) {
        handler(fault);
    }
    EndUnhandled(signal);
}

bool IsOurEntry(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == SignalEntry;
}

// ---- Symbols

struct ModuleQuery {
    uintptr_t pc = 0;
    uintptr_t bias = 0;
    bool found = false;
    bool isProgram = false;
    char path[512] = {};
};

int FindModule(dl_phdr_info* info, size_t, void* data) {
    auto* query = static_cast<ModuleQuery*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) {
            continue;
        }
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (query->pc >= start && query->pc < start + ph.p_memsz) {
            query->found = true;
            query->bias = info->dlpi_addr;
            const char* name = info->dlpi_name;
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

void ReadProgramPath(char* out, size_t size) {
    const ssize_t n = ::readlink("/proc/self/exe", out, size - 1);
    out[n > 0 ? static_cast<size_t>(n) : 0] = '\0';
}

// A resolved frame: the storage behind a FaultFrame's strings.
struct Symbol {
    bool hasSymbol = false;  // name and start are valid
    bool hasModule = false;  // module is valid
    uintptr_t start = 0;
    char name[2000] = {};    // demangled when possible
    char module[512] = {};   // full path of the file holding the frame
};

void CopyName(const char* mangled, Symbol* out) {
    int status = -1;
    char* demangled = nullptr;
    if (mangled[0] == '_' && mangled[1] == 'Z') {
        demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    }
    std::snprintf(out->name, sizeof(out->name), "%s", (status == 0 && demangled) ? demangled : mangled);
    std::free(demangled);
}

// Searches one symbol table section of a mapped ELF file for the function containing offset.
bool SearchSymbols(const uint8_t* image, size_t size, const ElfW(Shdr)* shdrs, size_t count, uint32_t type,
                   uintptr_t offset, const char** name, uintptr_t* value) {
    bool found = false;
    uintptr_t bestValue = 0;
    bool bestContains = false;
    for (size_t s = 0; s < count; ++s) {
        const ElfW(Shdr)& sh = shdrs[s];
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
            if ((symType != STT_FUNC && symType != STT_GNU_IFUNC) || sym.st_shndx == SHN_UNDEF ||
                sym.st_name >= strtab.sh_size || sym.st_value > offset) {
                continue;
            }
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

bool LookupInFile(const char* path, uintptr_t offset, Symbol* out, uintptr_t bias) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = false;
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
                if (SearchSymbols(image, size, shdrs, eh->e_shnum, SHT_SYMTAB, offset, &name, &value) ||
                    SearchSymbols(image, size, shdrs, eh->e_shnum, SHT_DYNSYM, offset, &name, &value)) {
                    CopyName(name, out);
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

// Looks up the function containing pc: the ELF symbol tables of the module file (so functions
// with internal linkage are found too), else the dynamic symbols. Never allocates when the name
// does not need demangling.
bool LookupSymbol(uintptr_t pc, Symbol* out) {
    *out = Symbol{};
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

// The stack of the faulting thread from the faulting instruction outwards.
int CaptureFaultTrace(const Fault& fault, uintptr_t* out, int max) {
    if (max <= 0) {
        return 0;
    }
    void* frames[256];
    const int n = ::backtrace(frames, 256);
    const uintptr_t rip = fault.address;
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
        if (rip == 0 && fault.context != nullptr) {
            // A call through a null pointer: the return address is at the top of the stack.
            const FaultRegisters regs = ReadFaultRegisters(fault.context);
            if (regs.rsp != 0 && count < max) {
                out[count++] = *reinterpret_cast<const uintptr_t*>(regs.rsp);
            }
        }
        return count;
    }
    for (int i = first; i < n && count < max; ++i) {
        out[count++] = reinterpret_cast<uintptr_t>(frames[i]);
    }
    return count;
}

// ---- Alternate stacks

// The alternate signal stack of one thread, released when the thread ends.
struct ThreadFaultStack {
    void* memory = nullptr;
    size_t size = 0;

    ~ThreadFaultStack() {
        if (memory == nullptr) {
            return;
        }
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        ::sigaltstack(&disable, nullptr);
        ::munmap(memory, size);
    }
};

thread_local ThreadFaultStack tFaultStack;

// Room for the report, the symbol lookups and the message box: well above SIGSTKSZ.
constexpr size_t kFaultStackSize = 1024 * 1024;

}  // namespace

FaultHandler InstallFaultHandler(FaultHandler handler) {
    PrepareFaultReports();
    struct sigaction action {};
    action.sa_sigaction = SignalEntry;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    bool systemHandlers = false;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction old {};
        ::sigaction(kSignals[i], &action, &old);
        if (!IsOurEntry(old)) {
            // The first installation, or someone else's handler took the signal since: chain to it.
            gSystem[i] = old;
            systemHandlers = true;
        }
    }
    const FaultHandler replaced = gCurrent.exchange(handler);
    if (!systemHandlers) {
        return replaced;
    }
    for (const struct sigaction& previous : gSystem) {
        if (IsHandlerFunction(previous)) {
            return CallSystemHandlers;
        }
    }
    return nullptr;
}

void ChainFaultHandler(FaultHandler previous, const Fault& fault) {
    if (previous != nullptr) {
        previous(fault);
    }
}

void InstallThreadFaultStack() {
    if (tFaultStack.memory != nullptr) {
        return;
    }
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp != nullptr) {
        return;  // someone gave this thread one already
    }
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t size = kFaultStackSize + page;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    // The lowest page guards against the handler overrunning its own stack.
    ::mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<uint8_t*>(memory) + page;
    stack.ss_size = kFaultStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return;
    }
    tFaultStack.memory = memory;
    tFaultStack.size = size;
}

void InstallStopHandlers(void (*terminate)(int), void (*interrupt)(int)) {
    const struct {
        int signal;
        void (*handler)(int);
    } stops[] = {{SIGTERM, terminate}, {SIGINT, interrupt}};
    for (const auto& stop : stops) {
        struct sigaction action {};
        action.sa_handler = stop.handler;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(stop.signal, &action, nullptr);
    }
}

void IgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

uint32_t FaultCodeOfSignal(int signal, int signalCode) {
    switch (signal) {
        case SIGSEGV:
            return kExceptionAccessViolation;
        case SIGBUS:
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
                default: return kExceptionFltInvalidOperation;
            }
        default:
            return 0;
    }
}

FaultRegisters ReadFaultRegisters(const void* context) {
    FaultRegisters r{};
#if defined(__x86_64__) && defined(__linux__)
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
    r.eflags = static_cast<uint32_t>(g[REG_EFL]);
#else
    (void)context;
#endif
    return r;
}

uintptr_t ProgramBase() {
    if (!gProgramBaseKnown.load(std::memory_order_acquire)) {
        uintptr_t base = 0;
        dl_iterate_phdr(FindProgramBase, &base);
        gProgramBase.store(base, std::memory_order_relaxed);
        gProgramBaseKnown.store(true, std::memory_order_release);
    }
    return gProgramBase.load(std::memory_order_relaxed);
}

void PrepareFaultReports() {
    // The first backtrace loads the unwinder, which allocates: not inside a fault.
    void* frames[4];
    ::backtrace(frames, 4);
    ProgramBase();
}

void WalkFaultStack(const Fault& fault, int max, void (*visit)(const FaultFrame& frame, void* user), void* user) {
    constexpr int kMaxFrames = 256;
    uintptr_t frames[kMaxFrames];
    const int count = CaptureFaultTrace(fault, frames, max < kMaxFrames ? max : kMaxFrames);
    Symbol symbol;  // about 2.5 KiB, on the signal stack rather than the heap
    for (int i = 0; i < count; ++i) {
        // Every frame but the faulting one holds a return address, which may lie just past the
        // end of its function: look up the call instruction instead.
        const uintptr_t pc = frames[i];
        const uintptr_t lookup = (i > 0 && pc > 0) ? pc - 1 : pc;
        const bool found = LookupSymbol(lookup, &symbol);
        FaultFrame frame;
        frame.address = found ? symbol.start : pc;
        frame.name = found ? symbol.name : nullptr;
        frame.module = symbol.hasModule ? symbol.module : nullptr;
        visit(frame, user);
    }
}

bool FaultReportMayTearDown() {
    return false;
}

void WriteStderr(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) {
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace Vev::Platform
