// Fault handling on Windows: the process's unhandled-exception filter, the registers from the
// exception's CONTEXT, and the stack walk with symbols and source lines from DbgHelp, which reads
// the debug data from the program's "debug" folder at the time of the fault.

#include <windows.h>
#include <dbghelp.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

std::atomic<FaultHandler> gCurrent{nullptr};
// The filter the process had before ours took over (a debugger's, a runtime's).
LPTOP_LEVEL_EXCEPTION_FILTER gSystem = nullptr;

Fault FaultFromPointers(EXCEPTION_POINTERS* pointers) {
    Fault fault;
    fault.code = pointers->ExceptionRecord->ExceptionCode;
    fault.address = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    if (fault.code == EXCEPTION_ACCESS_VIOLATION && pointers->ExceptionRecord->NumberParameters >= 2) {
        fault.faultAddress = static_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionInformation[1]);
    }
    fault.info = pointers->ExceptionRecord;
    fault.context = pointers->ContextRecord;
    return fault;
}

LONG WINAPI FilterEntry(EXCEPTION_POINTERS* pointers) {
    const Fault fault = FaultFromPointers(pointers);
    if (FaultHandler handler = gCurrent.load()) {
        handler(fault);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

void CallSystemFilter(const Fault& fault) {
    if (gSystem != nullptr) {
        EXCEPTION_POINTERS pointers{static_cast<EXCEPTION_RECORD*>(fault.info), static_cast<CONTEXT*>(fault.context)};
        gSystem(&pointers);
    }
}

}  // namespace

FaultHandler InstallFaultHandler(FaultHandler handler) {
    PrepareFaultReports();
    const LPTOP_LEVEL_EXCEPTION_FILTER old = SetUnhandledExceptionFilter(FilterEntry);
    const FaultHandler replaced = gCurrent.exchange(handler);
    if (old == FilterEntry) {
        return replaced;
    }
    gSystem = old;
    return old != nullptr ? CallSystemFilter : nullptr;
}

void ChainFaultHandler(FaultHandler previous, const Fault& fault) {
    if (previous != nullptr) {
        previous(fault);
    }
}

void InstallThreadFaultStack() {
    // The filter runs on the faulting thread's own stack; there is nothing to set up.
}

void InstallStopHandlers(void (*terminate)(int), void (*interrupt)(int)) {
    std::signal(SIGTERM, terminate);
    std::signal(SIGINT, interrupt);
}

void IgnoreBrokenPipes() {}

uint32_t FaultCodeOfSignal(int, int) {
    return 0;
}

FaultRegisters ReadFaultRegisters(const void* context) {
    FaultRegisters r{};
#if defined(_M_X64) || defined(__x86_64__)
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

uintptr_t ProgramBase() {
    return reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
}

void PrepareFaultReports() {
    // DbgHelp is loaded at the time of the fault; only the base is worth knowing early.
    ProgramBase();
}

void WalkFaultStack(const Fault& fault, int max, void (*visit)(const FaultFrame& frame, void* user), void* user) {
    if (fault.context == nullptr) {
        return;
    }
    CONTEXT copy = *static_cast<const CONTEXT*>(fault.context);
    STACKFRAME64 frame{};
    frame.AddrPC.Offset = copy.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = copy.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = copy.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
    SymSetOptions(SYMOPT_NO_IMAGE_SEARCH | SYMOPT_IGNORE_IMAGEDIR);
    SymInitialize(process, "debug", TRUE);
    alignas(SYMBOL_INFO) char symbolStorage[sizeof(SYMBOL_INFO) + 2000];
    auto* info = reinterpret_cast<SYMBOL_INFO*>(symbolStorage);
    char path[512];
    for (int count = 0; count < max; ++count) {
        if (!StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &copy, nullptr, SymFunctionTableAccess64,
                         SymGetModuleBase64, nullptr)) {
            break;
        }
        const DWORD64 pc = frame.AddrPC.Offset;
        std::memset(symbolStorage, 0, sizeof(symbolStorage));
        info->SizeOfStruct = sizeof(SYMBOL_INFO);
        info->MaxNameLen = 2000;
        DWORD64 displacement = 0;
        const bool found = SymFromAddr(process, pc, &displacement, info) != FALSE;
        FaultFrame out;
        out.name = found ? info->Name : nullptr;
        out.address = static_cast<uintptr_t>(found ? info->Address : pc);
        IMAGEHLP_LINE64 line{};
        line.SizeOfStruct = sizeof(line);
        DWORD lineDisplacement = 0;
        if (SymGetLineFromAddr64(process, pc, &lineDisplacement, &line)) {
            out.file = line.FileName;
            out.line = static_cast<int>(line.LineNumber);
        }
        HMODULE module = nullptr;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCSTR>(pc), &module) &&
            GetModuleFileNameA(module, path, sizeof(path)) != 0) {
            out.module = path;
        }
        visit(out, user);
    }
}

bool FaultReportMayTearDown() {
    return true;
}

void WriteStderr(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace Vev::Platform
