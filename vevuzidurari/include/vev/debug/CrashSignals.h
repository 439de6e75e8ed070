#pragma once

// The crash path's platform layer. On Windows the process has one unhandled-exception filter; on
// POSIX systems the same role is played by handlers of the fatal signals SIGSEGV, SIGBUS, SIGILL
// and SIGFPE. This header gives both crash handlers of the program (the start-up's short report and
// the framework's Vev::CrashHandler) one description of a fault: the exception code that the
// report prints, the faulting instruction, the registers and a symbolised stack.

#include <cstddef>
#include <cstdint>

#ifndef _WIN32
#include <csignal>
#endif

namespace Vev {

// Exception codes as the reports print them.
inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005u;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006u;
inline constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002u;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001Du;
inline constexpr uint32_t kExceptionPrivilegedInstruction = 0xC0000096u;
inline constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008Cu;
inline constexpr uint32_t kExceptionFltDivideByZero = 0xC000008Eu;
inline constexpr uint32_t kExceptionFltInexactResult = 0xC000008Fu;
inline constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090u;
inline constexpr uint32_t kExceptionFltOverflow = 0xC0000091u;
inline constexpr uint32_t kExceptionFltUnderflow = 0xC0000093u;
inline constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094u;
inline constexpr uint32_t kExceptionIntOverflow = 0xC0000095u;

// The registers of the faulting thread, in the order the report lists them.
struct CrashRegisters {
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint32_t eflags;
};

// What a crash handler is handed: the counterpart of the exception pointers.
struct CrashException {
    uint32_t code = 0;         // exception code (see above)
    uintptr_t address = 0;     // the faulting instruction
    uintptr_t faultAddress = 0;  // the data address of an access fault, else 0
    int signal = 0;            // the POSIX signal (0 on Windows)
    void* info = nullptr;      // siginfo_t* (POSIX) or EXCEPTION_RECORD* (Windows)
    void* context = nullptr;   // ucontext_t* (POSIX) or CONTEXT* (Windows)
};

// A resolved frame of a traceback.
struct CrashSymbol {
    bool hasSymbol = false;  // name and start are valid
    bool hasModule = false;  // module is valid
    uintptr_t start = 0;
    char name[2000] = {};    // demangled when possible
    char module[512] = {};   // full path of the file holding the frame
};

// Fixed mapping of a fatal signal (and its si_code) to the exception code the reports print.
uint32_t CrashExceptionCode(int signal, int signalCode);

// Reads the registers out of a thread context (ucontext_t* on POSIX, CONTEXT* on Windows); zeros
// when not available.
CrashRegisters CrashReadRegisters(const void* context);

// The low-level load address of the program (its load bias; the ELF header address on Windows'
// terms), cached by the first call. Call once outside any crash so a crash only reads it.
uintptr_t CrashProgramBase();

// Looks up the function containing pc: the ELF symbol tables of the module file (so functions
// with internal linkage are found too), else the dynamic symbols. Never allocates when the name
// does not need demangling.
bool CrashLookupSymbol(uintptr_t pc, CrashSymbol* out);

// Captures the stack of the faulting thread starting at the faulting instruction (the frames of
// the signal handler itself are skipped). Returns the number of addresses stored.
int CrashCaptureFaultTrace(const CrashException& exception, uintptr_t* out, int max);

// Loads what the first backtrace would load (the unwinder) so a crash does not do it.
void CrashPrepare();

#ifndef _WIN32
using CrashSignalHandler = void (*)(int, siginfo_t*, void*);

inline constexpr int kCrashSignalCount = 4;
extern const int kCrashSignals[kCrashSignalCount];

// Index of a fatal signal in kCrashSignals, or -1.
int CrashSignalIndex(int signal);

// Builds the fault description from a signal handler's arguments.
CrashException CrashExceptionFromSignal(int signal, siginfo_t* info, void* context);

// Installs the handler for the four fatal signals (SA_SIGINFO | SA_ONSTACK | SA_NODEFER) and stores
// the previous action of each in previous[kCrashSignalCount] when given.
void CrashInstallSignalHandler(CrashSignalHandler handler, struct sigaction* previous);

// Calls a handler that was active before ours with the same arguments. While it runs,
// CrashInChainedCall() is true, which tells a handler of ours that its caller ends the process.
void CrashCallPrevious(const struct sigaction& previous, int signal, siginfo_t* info, void* context);
bool CrashInChainedCall();

// Ends a fault that no one else ends: the default action of the signal (terminate, core dump).
[[noreturn]] void CrashEndUnhandled(int signal);
#endif

// Writes text to standard error with write(2): usable inside a signal handler.
void CrashWriteStderr(const char* text);

}  // namespace Vev

// Gives the calling thread an alternate signal stack so that a fault (a stack overflow included)
// can still be reported. Every thread the program starts calls this first; calling it twice is
// harmless. The stack is released when the thread ends.
void crash_install_thread_stack();
