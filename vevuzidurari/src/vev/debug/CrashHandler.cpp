#include "vev/debug/CrashHandler.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <spdlog/async_logger.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include "vev/core/Context.h"
#include "vev/log/Logger.h"
#include "vev/platform/Platform.h"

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

void FaultEntry(const CrashException& exception) {
    // Returning ends the fault the system's way, unless the program's own crash filter chained to
    // this one: that filter ends the process itself.
    CrashHandler::ExceptionFilter(&exception);
}

// One traceback line: "name(0xSTART) in module", or "name in file Line: N" where the debug data
// has the source line.
void WriteFrame(const Platform::FaultFrame& frame, void* user) {
    CrashHandler& handler = *static_cast<CrashHandler*>(user);
    handler.AppendText("    ");
    handler.AppendText(frame.name != nullptr ? frame.name : "???");
    if (frame.file != nullptr) {
        char number[32];
        std::snprintf(number, sizeof(number), " Line: %d", frame.line);
        handler.AppendText(" in ");
        handler.AppendText(frame.file);
        handler.AppendText(number);
    } else {
        char address[24];
        std::snprintf(address, sizeof(address), "(0x%016llX)", static_cast<unsigned long long>(frame.address));
        handler.AppendText(address);
        handler.AppendText(" in ");
        handler.AppendText(frame.module != nullptr ? frame.module : "???");
    }
    handler.AppendLine("");
}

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
    Platform::InstallFaultHandler(FaultEntry);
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
    if (mErrorBox != nullptr && !Platform::EnvironmentHas("PORT_NO_MESSAGE_BOX")) {
        mErrorBox("Crash", text.c_str());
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
    Platform::WalkFaultStack(exception, kMaxFrames, WriteFrame, this);
    PrintCommon();
    if (auto logger = spdlog::default_logger()) {
        logger->flush();
    }
    // Inside a signal handler the logging stays up: other threads keep logging until the process
    // ends, and tearing the logger down under them from there is not safe.
    if (Platform::FaultReportMayTearDown()) {
        spdlog::shutdown();
    }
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
