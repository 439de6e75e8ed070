// Fault handling on Windows: the process's unhandled-exception filter, the registers from the
// exception's CONTEXT, and the stack walk with symbols and source lines from DbgHelp, which reads
// the debug data from the program's "debug" folder at the time of the fault. Frames of the program
// itself that DbgHelp cannot name (g++ for Windows writes no debug data DbgHelp reads) are named
// from the program's own COFF symbol table, read from its file at the time of the fault.

#include <windows.h>
#include <dbghelp.h>

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

// Null means no handler is set, and FilterEntry then ends the process without a report. It is
// atomic because a fault on one thread can read it while another installs a handler.
std::atomic<FaultHandler> gCurrent{nullptr};
// The filter the process had before ours took over (a debugger's, a runtime's).
LPTOP_LEVEL_EXCEPTION_FILTER gSystem = nullptr;

// The info and context pointers are borrowed from the system's exception record, so a Fault made
// here is good only while the filter runs.
Fault FaultFromPointers(EXCEPTION_POINTERS* pointers) {
    Fault fault;
    fault.code = pointers->ExceptionRecord->ExceptionCode;
    fault.address = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    // An access violation carries two parameters: the kind of access, then the address it touched.
    // Reading through a null pointer at offset 8 gives faultAddress 8, while address stays that of
    // the faulting instruction.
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
    // Reached only when the handler returns: the answer ends the process without passing the
    // exception on to the system's own error reporting.
    return EXCEPTION_EXECUTE_HANDLER;
}

// Puts the older filter behind the FaultHandler signature, so InstallFaultHandler can return it
// like any previous handler. The two pointers stored by FaultFromPointers are cast back here; the
// older filter's answer is dropped, and FilterEntry's stands.
void CallSystemFilter(const Fault& fault) {
    if (gSystem != nullptr) {
        EXCEPTION_POINTERS pointers{static_cast<EXCEPTION_RECORD*>(fault.info), static_cast<CONTEXT*>(fault.context)};
        gSystem(&pointers);
    }
}

// One function of the program's COFF symbol table: its address relative to the image and its
// (mangled) name.
struct CoffFunction {
    uint32_t rva;
    std::string name;
};

// The symbol table is not part of the image mapped in memory, so the whole program file is read.
// Each offset taken from the file is checked before use, and a header or table that does not fit
// gives an empty list.
std::vector<CoffFunction> ReadProgramFunctions() {
    std::vector<CoffFunction> functions;
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path too long for the buffer is cut and reported with the buffer's size, so a length of
    // MAX_PATH is no usable path.
    if (length == 0 || length >= MAX_PATH) {
        return functions;
    }
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        return functions;
    }
    std::vector<unsigned char> image;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        image.insert(image.end(), chunk, chunk + n);
    }
    std::fclose(file);
    // Compares by subtraction, so that a huge offset plus size cannot wrap round. In an image of
    // 1000 bytes, 18 bytes at 990 fail because only 10 remain; the first test keeps the
    // subtraction from going below zero.
    auto fits = [&](size_t offset, size_t size) { return offset <= image.size() && size <= image.size() - offset; };
    if (!fits(0, sizeof(IMAGE_DOS_HEADER))) {
        return functions;
    }
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image.data(), sizeof dos);
    // With e_lfanew 128 the file header is at 132 and, being 20 bytes long, ends at 152; an
    // optional header of 240 bytes then puts the section table at 392. A negative e_lfanew is
    // refused below before the offset is used.
    const size_t headerAt = static_cast<size_t>(dos.e_lfanew) + 4;  // after "PE\0\0"
    if (dos.e_lfanew < 0 || !fits(headerAt, sizeof(IMAGE_FILE_HEADER))) {
        return functions;
    }
    IMAGE_FILE_HEADER header;
    std::memcpy(&header, image.data() + headerAt, sizeof header);
    const size_t sectionsAt = headerAt + sizeof header + header.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
    if (!fits(sectionsAt, sections.size() * sizeof(IMAGE_SECTION_HEADER))) {
        return functions;
    }
    std::memcpy(sections.data(), image.data() + sectionsAt, sections.size() * sizeof(IMAGE_SECTION_HEADER));
    const size_t symbolsAt = header.PointerToSymbolTable;
    const size_t symbolCount = header.NumberOfSymbols;
    constexpr size_t kRecord = 18;  // IMAGE_SIZEOF_SYMBOL
    if (symbolsAt == 0 || !fits(symbolsAt, symbolCount * kRecord)) {
        return functions;
    }
    // The string table follows the last symbol record directly and begins with its own size, four
    // little-endian bytes. Without it the size is 0 and every long name is skipped.
    const size_t stringsAt = symbolsAt + symbolCount * kRecord;
    const size_t stringsSize = fits(stringsAt, 4) ? image[stringsAt] | image[stringsAt + 1] << 8 |
                                                        image[stringsAt + 2] << 16 | size_t{image[stringsAt + 3]} << 24
                                                  : 0;
    for (size_t i = 0; i < symbolCount; ++i) {
        const unsigned char* record = image.data() + symbolsAt + i * kRecord;
        uint32_t value;
        int16_t section;
        uint16_t type;
        // Fields are copied out rather than read through a struct pointer, since records 18 bytes
        // apart are not aligned.
        std::memcpy(&value, record + 8, 4);
        std::memcpy(&section, record + 12, 2);
        std::memcpy(&type, record + 14, 2);
        const unsigned char storage = record[16];
        const unsigned char aux = record[17];
        const bool function = (type >> 4) == IMAGE_SYM_DTYPE_FUNCTION;
        // Section numbers count from 1. Zero and negative ones mark undefined, absolute and debug
        // symbols, which have no address in a section.
        if (function && section > 0 && static_cast<size_t>(section) <= sections.size() &&
            (storage == IMAGE_SYM_CLASS_EXTERNAL || storage == IMAGE_SYM_CLASS_STATIC)) {
            std::string name;
            uint32_t zeroes;
            std::memcpy(&zeroes, record, 4);
            // A name of up to 8 bytes sits in the record, without a terminator when it fills all
            // 8. Four zero bytes instead mean that the next four are an offset into the string
            // table, counted from its size field.
            if (zeroes != 0) {
                name.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 8));
            } else {
                uint32_t offset;
                std::memcpy(&offset, record + 4, 4);
                if (offset < stringsSize && fits(stringsAt + offset, 1)) {
                    const char* text = reinterpret_cast<const char*>(image.data() + stringsAt + offset);
                    name.assign(text, strnlen(text, std::min<size_t>(stringsSize - offset, image.size() - stringsAt - offset)));
                }
            }
            if (!name.empty()) {
                // A symbol's value is relative to its section: value 0x250 in a section at 0x1000
                // gives rva 0x1250.
                functions.push_back({sections[static_cast<size_t>(section) - 1].VirtualAddress + value, std::move(name)});
            }
        }
        // Auxiliary records fill slots of the same size and hold no symbol. One at index 10 with
        // aux 1 moves i to 11, and the loop goes on at 12.
        i += aux;
    }
    // ProgramFunctionAt searches this list by halves and needs it in address order.
    std::sort(functions.begin(), functions.end(),
              [](const CoffFunction& a, const CoffFunction& b) { return a.rva < b.rva; });
    return functions;
}

// The program's function holding `pc` (its start in *start) demangled, or empty when `pc` lies
// outside the program or before its first function.
std::string ProgramFunctionAt(uintptr_t pc, uintptr_t* start) {
    // Read once, at the first frame DbgHelp cannot name; an empty result is kept as well, so a
    // failed read is not repeated.
    static const std::vector<CoffFunction> functions = ReadProgramFunctions();
    const uintptr_t base = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    HMODULE module = nullptr;
    // An address above the base may still belong to a DLL, so the module that holds it must be the
    // program itself. The lookup leaves the module's reference count alone, and nothing has to be
    // released.
    if (functions.empty() || pc < base ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(pc), &module) ||
        reinterpret_cast<uintptr_t>(module) != base) {
        return {};
    }
    const uintptr_t rva = pc - base;
    auto after = std::upper_bound(functions.begin(), functions.end(), rva,
                                  [](uintptr_t value, const CoffFunction& f) { return value < f.rva; });
    if (after == functions.begin()) {
        return {};
    }
    // The last function starting at or before pc: with starts 0x1000 and 0x1200, rva 0x1234 takes
    // the second. The list holds no sizes, so an address in a gap gets the name of the function
    // before it.
    const CoffFunction& f = *(after - 1);
    *start = base + f.rva;
    // A name that is not a mangled C++ one, such as a C function's, fails to demangle and is used
    // as it is. The demangled text is malloc'ed, hence the free.
    int status = 0;
    char* demangled = abi::__cxa_demangle(f.name.c_str(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : f.name;
    std::free(demangled);
    return name;
}

}  // namespace

// Returns what the caller should pass to ChainFaultHandler: the handler set before, or
// CallSystemFilter when a foreign filter was in place, or null when there was neither.
FaultHandler InstallFaultHandler(FaultHandler handler) {
    PrepareFaultReports();
    const LPTOP_LEVEL_EXCEPTION_FILTER old = SetUnhandledExceptionFilter(FilterEntry);
    const FaultHandler replaced = gCurrent.exchange(handler);
    // gSystem must not become FilterEntry: CallSystemFilter would then call back into our own
    // handler without end.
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

namespace {

// The C library puts a signal back to its default before it calls the handler: the trampolines
// install themselves again first, so a handler that returns still gets the next signal.
std::atomic<void (*)(int)> gTerminate{nullptr};
std::atomic<void (*)(int)> gInterrupt{nullptr};

// Without a handler the signal is swallowed: the trampoline stays installed and does nothing more.
void TerminateTrampoline(int signal) {
    std::signal(SIGTERM, &TerminateTrampoline);
    if (auto* handler = gTerminate.load()) {
        handler(signal);
    }
}

void InterruptTrampoline(int signal) {
    std::signal(SIGINT, &InterruptTrampoline);
    if (auto* handler = gInterrupt.load()) {
        handler(signal);
    }
}

}  // namespace

// The handlers are stored before the trampolines are installed, so a signal arriving at once finds
// them. They are atomic because Windows runs a SIGINT handler on a thread of its own.
void InstallStopHandlers(void (*terminate)(int), void (*interrupt)(int)) {
    gTerminate.store(terminate);
    gInterrupt.store(interrupt);
    std::signal(SIGTERM, &TerminateTrampoline);
    std::signal(SIGINT, &InterruptTrampoline);
}

// Windows has no SIGPIPE; writing to a broken pipe just fails with an error.
void IgnoreBrokenPipes() {}

uint32_t FaultCodeOfSignal(int, int) {
    return 0;
}

// A null context, or a processor other than x86-64, gives registers that are all zero.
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

// Visits at most max frames, from the faulting instruction outwards. The frame's strings point
// into buffers that are reused or freed after each visit, so a visitor must copy what it wants to
// keep.
void WalkFaultStack(const Fault& fault, int max, void (*visit)(const FaultFrame& frame, void* user), void* user) {
    if (fault.context == nullptr) {
        return;
    }
    // StackWalk64 changes the context as it unwinds; the copy keeps the fault's registers intact
    // for ReadFaultRegisters.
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
    // The options come first because SymInitialize, given TRUE, goes through the process's loaded
    // modules at once.
    SymSetOptions(SYMOPT_NO_IMAGE_SEARCH | SYMOPT_IGNORE_IMAGEDIR);
    SymInitialize(process, "debug", TRUE);
    // SYMBOL_INFO ends in a name array that runs on past the struct; the extra 2000 bytes hold it
    // and match MaxNameLen below.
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
        // The start of the function when it has a name, otherwise the bare pc.
        out.address = static_cast<uintptr_t>(found ? info->Address : pc);
        // Declared outside the branch because out.name may point into it until visit returns.
        std::string programName;
        if (!found) {
            uintptr_t start = 0;
            programName = ProgramFunctionAt(static_cast<uintptr_t>(pc), &start);
            if (!programName.empty()) {
                out.name = programName.c_str();
                out.address = start;
            }
        }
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

// Flushed at once, so the text is out even if the process ends right after.
void WriteStderr(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace Vev::Platform
