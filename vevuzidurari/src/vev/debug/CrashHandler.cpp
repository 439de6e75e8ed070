#include "vev/debug/CrashHandler.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <SDL3/SDL_messagebox.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include "vev/core/Context.h"
#include "vev/log/Logger.h"

#ifdef _WIN32
#include <windows.h>
#include <dbghelp.h>
#endif

namespace Vev {

namespace {

// The handler the fault filter reports through; set when a handler is added to a component list.
std::mutex gHandlerMutex;
std::weak_ptr<CrashHandler> gCrashHandler;

std::shared_ptr<CrashHandler> CurrentHandler() {
    // A fault while the main thread changes the pointer is not worth a deadlock: try only.
    std::unique_lock<std::mutex> lock(gHandlerMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        return nullptr;
    }
    return gCrashHandler.lock();
}

constexpr int kMaxFrames = 128;

#ifndef _WIN32
void SignalEntry(int signal, siginfo_t* info, void* context) {
    const CrashException exception = CrashExceptionFromSignal(signal, info, context);
    CrashHandler::ExceptionFilter(&exception);
    // Called by the program's own crash filter, which ends the process itself; otherwise this is
    // the end of an unhandled fault.
    if (!CrashInChainedCall()) {
        CrashEndUnhandled(signal);
    }
}
#else
LONG WINAPI FilterEntry(EXCEPTION_POINTERS* pointers) {
    CrashException exception;
    exception.code = pointers->ExceptionRecord->ExceptionCode;
    exception.address = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    exception.info = pointers->ExceptionRecord;
    exception.context = pointers->ContextRecord;
    return CrashHandler::ExceptionFilter(&exception);
}
#endif

// The report goes to the log even while the log's worker thread may be the one that crashed, and
// before the process ends: an asynchronous logger's sinks are written directly.
void LogVerbatim(const char* text, size_t length) {
    auto logger = spdlog::default_logger();
    if (!logger) {
        return;
    }
    const spdlog::source_loc where{__FILE__, __LINE__, "PrintCommon"};
    const spdlog::string_view_t message(text, length);
    const std::vector<spdlog::sink_ptr>& direct = LogDirectSinks(*logger);
    if (!direct.empty()) {
        const spdlog::details::log_msg msg(where, logger->name(), spdlog::level::critical, message);
        for (const auto& sink : direct) {
            if (sink->should_log(spdlog::level::critical)) {
                sink->log(msg);
                sink->flush();
            }
        }
        return;
    }
    logger->log(where, spdlog::level::critical, message);
    logger->flush();
}

}  // namespace

CrashHandler::CrashHandler() : Component("CrashHandler", nullptr), mBuffer(new char[kBufferSize]()) {
#ifndef _WIN32
    CrashInstallSignalHandler(SignalEntry, nullptr);
#else
    CrashPrepare();
    SetUnhandledExceptionFilter(FilterEntry);
#endif
    MarkInitialized();
}

CrashHandler::CrashHandler(CrashHandlerCallback callback) : CrashHandler() {
    mCallback = callback;
}

CrashHandler::~CrashHandler() {
    SPDLOG_TRACE("destruct crash handler");
}

void CrashHandler::RegisterCallback(CrashHandlerCallback callback) {
    mCallback = callback;
}

void CrashHandler::OnAdded(bool forced) {
    Component::OnAdded(forced);
    auto self = std::dynamic_pointer_cast<CrashHandler>(GetSharedSelfOrThrow());
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    gCrashHandler = self;
}

int CrashHandler::ExceptionFilter(const CrashException* exception) {
    std::shared_ptr<CrashHandler> handler = CurrentHandler();
    if (!handler || exception == nullptr) {
        return 1;
    }
    handler->Report(*exception);
    return 1;
}

void CrashHandler::Report(const CrashException& exception) {
    char code[20];
    std::snprintf(code, sizeof(code), "0x%x", static_cast<unsigned>(exception.code));
    AppendText("Exception: ");
    AppendLine(code);
    PrintStack(exception);

    // The log file is where users look; standard error is where a developer running the program
    // from a terminal looks.
    CrashWriteStderr(mBuffer.get());

    std::shared_ptr<Context> context = GetContext();
    const std::string application = context ? context->GetName() : "Application";
    const std::string text =
        application + " has crashed. Please upload the logs to the support channel in discord.";
    CrashWriteStderr(("Crash: " + text + "\n").c_str());
    // PORT_NO_MESSAGE_BOX: nobody can answer a box (a virtual display, a test run).
    if (std::getenv("PORT_NO_MESSAGE_BOX") == nullptr) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Crash", text.c_str(), nullptr);
    }
}

void CrashHandler::PrintRegisters(const void* context) {
    const CrashRegisters r = CrashReadRegisters(context);
    struct Line {
        const char* format;
        unsigned long long value;
    };
    const Line lines[] = {
        {"    RAX: 0x%016llX", r.rax}, {"    RCX: 0x%016llX", r.rcx}, {"    RDX: 0x%016llX", r.rdx},
        {"    RBX: 0x%016llX", r.rbx}, {"    RSP: 0x%016llX", r.rsp}, {"    RBP: 0x%016llX", r.rbp},
        {"    RSI: 0x%016llX", r.rsi}, {"    RDI: 0x%016llX", r.rdi}, {"    R8:  0x%016llX", r.r8},
        {"    R9:  0x%016llX", r.r9},  {"    R10: 0x%016llX", r.r10}, {"    R11: 0x%016llX", r.r11},
        {"    R12: 0x%016llX", r.r12}, {"    R13: 0x%016llX", r.r13}, {"    R14: 0x%016llX", r.r14},
        {"    R15: 0x%016llX", r.r15}, {"    RIP: 0x%016llX", r.rip},
    };
    AppendLine("Registers:");
    char buffer[29];
    for (const Line& line : lines) {
        std::snprintf(buffer, sizeof(buffer), line.format, line.value);
        AppendLine(buffer);
    }
    std::snprintf(buffer, sizeof(buffer), "    EFLAGS: 0x%08lX", static_cast<unsigned long>(r.eflags));
    AppendLine(buffer);
}

void CrashHandler::PrintStack(const CrashException& exception) {
    PrintRegisters(exception.context);
    AppendLine("Traceback:");
#ifndef _WIN32
    uintptr_t frames[kMaxFrames];
    const int count = CrashCaptureFaultTrace(exception, frames, kMaxFrames);
    char address[24];
    CrashSymbol symbol;  // about 2.5 KiB, on the signal stack rather than the heap
    for (int i = 0; i < count; ++i) {
        // Every frame but the faulting one holds a return address, which may lie just past the
        // end of its function: look up the call instruction instead.
        const uintptr_t pc = frames[i];
        const uintptr_t lookup = (i > 0 && pc > 0) ? pc - 1 : pc;
        const bool found = CrashLookupSymbol(lookup, &symbol);
        std::snprintf(address, sizeof(address), "0x%016llX",
                      static_cast<unsigned long long>(found ? symbol.start : pc));
        AppendText("    ");
        AppendText(found ? symbol.name : "???");
        AppendCharacter('(');
        AppendText(address);
        AppendCharacter(')');
        AppendText(" in ");
        AppendText(symbol.hasModule ? symbol.module : "???");
        AppendLine("");
    }
#else
    CONTEXT copy = *static_cast<CONTEXT*>(exception.context);
    STACKFRAME64 frame{};
    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
    SymSetOptions(SYMOPT_NO_IMAGE_SEARCH | SYMOPT_IGNORE_IMAGEDIR);
    SymInitialize(process, "debug", TRUE);
    alignas(SYMBOL_INFO) char symbolStorage[sizeof(SYMBOL_INFO) + 2000];
    auto* info = reinterpret_cast<SYMBOL_INFO*>(symbolStorage);
    while (StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &copy, nullptr, SymFunctionTableAccess64,
                       SymGetModuleBase64, nullptr)) {
        const DWORD64 pc = frame.AddrPC.Offset;
        std::memset(symbolStorage, 0, sizeof(symbolStorage));
        info->SizeOfStruct = sizeof(SYMBOL_INFO);
        info->MaxNameLen = 2000;
        DWORD64 displacement = 0;
        const bool found = SymFromAddr(process, pc, &displacement, info) != FALSE;
        IMAGEHLP_LINE64 line{};
        line.SizeOfStruct = sizeof(line);
        DWORD lineDisplacement = 0;
        AppendText("    ");
        AppendText(found ? info->Name : "???");
        if (SymGetLineFromAddr64(process, pc, &lineDisplacement, &line)) {
            char number[32];
            std::snprintf(number, sizeof(number), " Line: %d", static_cast<int>(line.LineNumber));
            AppendText(" in ");
            AppendText(line.FileName);
            AppendText(number);
        } else {
            char address[24];
            std::snprintf(address, sizeof(address), "0x%016llX",
                          static_cast<unsigned long long>(found ? info->Address : pc));
            AppendCharacter('(');
            AppendText(address);
            AppendCharacter(')');
            AppendText(" in ");
            HMODULE module = nullptr;
            char path[512] = "???";
            if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(pc), &module)) {
                GetModuleFileNameA(module, path, sizeof(path));
            }
            AppendText(path);
        }
        AppendLine("");
    }
#endif
    PrintCommon();
    if (auto logger = spdlog::default_logger()) {
        logger->flush();
    }
#ifdef _WIN32
    spdlog::shutdown();
#endif
    // Elsewhere the logging stays up: other threads keep logging until the process ends, and
    // tearing the logger down under them from a signal handler is not safe.
}

void CrashHandler::PrintCommon() {
    if (mCallback != nullptr) {
        mCallback(mBuffer.get(), &mLength);
    }
    // The lines queued before the crash explain it: they reach the file first, within a second.
    LogDrainQueue(std::chrono::milliseconds(1000));
    LogVerbatim(mBuffer.get(), mLength);
}

bool CrashHandler::FitsInBuffer(const char* text) const {
    return std::strlen(text) + mLength < kBufferSize;
}

void CrashHandler::AppendText(const char* text) {
    if (!FitsInBuffer(text)) {
        AppendTruncated(text);
        return;
    }
    const size_t n = std::strlen(text);
    std::memcpy(mBuffer.get() + mLength, text, n);
    mLength += n;
    mBuffer[mLength] = '\0';
}

void CrashHandler::AppendLine(const char* text) {
    AppendText(text);
    AppendText("\n");
}

void CrashHandler::AppendTruncated(const char* text) {
    while (mLength < kBufferSize - 1 && *text != '\0') {
        mBuffer[mLength++] = *text++;
    }
    mBuffer[kBufferSize - 1 > mLength ? mLength : kBufferSize - 1] = '\0';
}

void CrashHandler::AppendCharacter(char c) {
    if (mLength < kBufferSize - 1) {
        mBuffer[mLength++] = c;
        mBuffer[mLength] = '\0';
    }
}

}  // namespace Vev
