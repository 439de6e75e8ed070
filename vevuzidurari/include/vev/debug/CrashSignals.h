#pragma once

// The crash path's description of a fault, shared by both crash handlers of the program (the
// start-up's short report and the framework's Vev::CrashHandler): the exception code that the
// report prints, the faulting instruction, the registers. The operating system's side (fault
// handlers, the stack walk, symbols) is the platform layer's: vev/platform/Platform.h, "Faults".

#include <cstddef>
#include <cstdint>

#include "vev/platform/Platform.h"

namespace Vev {

// Exception codes as the reports print them.
using Platform::kExceptionAccessViolation;
using Platform::kExceptionArrayBoundsExceeded;
using Platform::kExceptionDatatypeMisalignment;
using Platform::kExceptionFltDivideByZero;
using Platform::kExceptionFltInexactResult;
using Platform::kExceptionFltInvalidOperation;
using Platform::kExceptionFltOverflow;
using Platform::kExceptionFltUnderflow;
using Platform::kExceptionIllegalInstruction;
using Platform::kExceptionInPageError;
using Platform::kExceptionIntDivideByZero;
using Platform::kExceptionIntOverflow;
using Platform::kExceptionPrivilegedInstruction;

// The registers of the faulting thread, in the order the report lists them.
using CrashRegisters = Platform::FaultRegisters;

// What a crash handler is handed: the counterpart of the exception pointers.
using CrashException = Platform::Fault;

// Fixed mapping of a fatal POSIX signal (and its si_code) to the exception code the reports print.
inline uint32_t CrashExceptionCode(int signal, int signalCode) {
    return Platform::FaultCodeOfSignal(signal, signalCode);
}

// Reads the registers out of a thread context (ucontext_t* on POSIX, CONTEXT* on Windows); zeros
// when not available.
inline CrashRegisters CrashReadRegisters(const void* context) {
    return Platform::ReadFaultRegisters(context);
}

// The load address of the program, cached by the first call (made when a handler is installed).
inline uintptr_t CrashProgramBase() {
    return Platform::ProgramBase();
}

// Writes text to standard error without buffering: usable inside a fault handler.
inline void CrashWriteStderr(const char* text) {
    Platform::WriteStderr(text);
}

}  // namespace Vev

// Gives the calling thread a stack of its own for fault handlers so that a fault (a stack overflow
// included) can still be reported. Every thread the program starts calls this first; calling it
// twice is harmless. The stack is released when the thread ends.
inline void crash_install_thread_stack() {
    Vev::Platform::InstallThreadFaultStack();
}
