#include "vev/log/Logger.h"

#include <time.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <string_view>
#include <utility>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "vev/debug/CrashSignals.h"
#include "vev/log/LogTap.h"

namespace Vev {

namespace {

// Lines handed to the log's worker and lines it has written: the crash path compares the two
// without a lock.
std::atomic<uint64_t> gQueued{0};
std::atomic<uint64_t> gWritten{0};
thread_local bool tLogWorker = false;

// The file sink, counting the lines it writes.
class CountingSink : public spdlog::sinks::sink {
  public:
    explicit CountingSink(std::shared_ptr<spdlog::sinks::sink> inner) : mInner(std::move(inner)) {}
    void log(const spdlog::details::log_msg& msg) override {
        mInner->log(msg);
        gWritten.fetch_add(1, std::memory_order_release);
    }
    void flush() override { mInner->flush(); }
    void set_pattern(const std::string& pattern) override { mInner->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        mInner->set_formatter(std::move(formatter));
    }

  private:
    std::shared_ptr<spdlog::sinks::sink> mInner;
};

// The tap (SetLogTap). The worker holds the lock while it calls the tap, so that replacing it
// waits for a call in progress.
std::mutex gTapMutex;
LogTapFunction gTap;

// Hands the worker's messages to the tap. It is not one of the direct sinks, and it ignores any
// other thread, so the crash path never reaches the tap's lock.
class TapSink : public spdlog::sinks::sink {
  public:
    void log(const spdlog::details::log_msg& msg) override {
        if (!tLogWorker) {
            return;
        }
        std::lock_guard lock(gTapMutex);
        if (gTap) {
            gTap(static_cast<int32_t>(msg.level), std::string_view(msg.payload.data(), msg.payload.size()));
        }
    }
    void flush() override {}
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}
};

// The logger every part of the program logs to: it hands each line to the asynchronous logger
// behind it (whose worker writes the file) and counts the lines handed on.
class CountingFront : public spdlog::logger {
  public:
    CountingFront(std::string name, std::shared_ptr<spdlog::async_logger> backend, std::vector<spdlog::sink_ptr> direct)
        : spdlog::logger(std::move(name)), mBackend(std::move(backend)), mDirect(std::move(direct)) {}
    const std::shared_ptr<spdlog::async_logger>& Backend() const { return mBackend; }
    const std::vector<spdlog::sink_ptr>& DirectSinks() const { return mDirect; }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        mBackend->log(msg.time, msg.source, msg.level, msg.payload);
        gQueued.fetch_add(1, std::memory_order_release);
        if (should_flush_(msg)) {
            flush_();
        }
    }
    void flush_() override { mBackend->flush(); }

  public:
    // Past the level: a line that reached standard error goes to the file as it stands.
    void CopyLine(std::string_view line) {
        sink_it_(spdlog::details::log_msg(spdlog::source_loc{}, name(), spdlog::level::info, line));
    }

  private:
    std::shared_ptr<spdlog::async_logger> mBackend;
    std::vector<spdlog::sink_ptr> mDirect;  // the backend's sinks but the tap
};

// The file logger that LogCopyLine writes to, while there is one.
std::mutex gCopyTargetMutex;
std::shared_ptr<CountingFront> gCopyTarget;

}  // namespace

void LogCopyLine(const char* line, size_t size) {
    if (tLogWorker) {
        return;
    }
    std::lock_guard lock(gCopyTargetMutex);
    if (gCopyTarget) {
        gCopyTarget->CopyLine(std::string_view(line, size));
    }
}

const std::vector<spdlog::sink_ptr>& LogDirectSinks(spdlog::logger& logger) {
    static const std::vector<spdlog::sink_ptr> none;
    if (auto* front = dynamic_cast<CountingFront*>(&logger)) {
        return front->DirectSinks();
    }
    if (dynamic_cast<spdlog::async_logger*>(&logger) != nullptr) {
        return logger.sinks();
    }
    return none;
}

void SetLogTap(LogTapFunction tap) {
    LogTapFunction previous;
    {
        std::lock_guard lock(gTapMutex);
        previous = std::exchange(gTap, std::move(tap));
    }
    // `previous` may own what the old tap captured; it goes outside the lock.
}

bool LogDrainQueue(std::chrono::milliseconds limit) {
    if (tLogWorker) {
        return false;
    }
    const long long steps = limit.count();
    for (long long i = 0;; i++) {
        if (gWritten.load(std::memory_order_acquire) >= gQueued.load(std::memory_order_acquire)) {
            return true;
        }
        if (i >= steps) {
            return false;
        }
        const timespec pause{0, 1000000};  // async-signal-safe, unlike the library's sleeps
        ::nanosleep(&pause, nullptr);
    }
}

Logger::Logger(const std::string& name, const std::string& logFilePath)
    : Component("Logger", nullptr), mLoggerName(name), mLogFilePath(logFilePath) {}

Logger::~Logger() {
    {
        std::lock_guard lock(gCopyTargetMutex);
        if (gCopyTarget == mLogger) {
            gCopyTarget.reset();
        }
    }
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, spdlog::level::trace, "destruct logger");
        // Drops the registered loggers; the worker writes what is still queued, then ends.
        spdlog::shutdown();
    }
}

void Logger::OnInit(const nlohmann::json& args) {
    try {
        // The worker gets the alternate signal stack every thread of the program has, so that a
        // fault there is still reported.
        spdlog::init_thread_pool(kQueueSize, 1, [] {
            tLogWorker = true;
            crash_install_thread_stack();
        });
        std::shared_ptr<spdlog::sinks::sink> file;
        if (mLogFilePath.empty()) {
            file = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        } else {
            file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(mLogFilePath, kMaxFileSize, kMaxFiles, false);
        }
        auto sink = std::make_shared<CountingSink>(file);
        // The tap before the counting file sink: a drained queue has been through the tap too.
        auto tap = std::make_shared<TapSink>();
        auto backend = std::make_shared<spdlog::async_logger>(mLoggerName, spdlog::sinks_init_list{tap, sink},
                                                              spdlog::thread_pool(), spdlog::async_overflow_policy::block);
        backend->set_level(spdlog::level::trace);  // the front filters
        backend->set_pattern(kPattern, spdlog::pattern_time_type::local);
        auto logger = std::make_shared<CountingFront>(mLoggerName, backend, std::vector<spdlog::sink_ptr>{sink});
        logger->set_level(spdlog::level::warn);
        logger->flush_on(spdlog::level::info);
        spdlog::register_logger(logger);
        spdlog::set_default_logger(logger);
        mLogger = logger;
        if (!mLogFilePath.empty()) {
            std::lock_guard lock(gCopyTargetMutex);
            gCopyTarget = logger;
        }
    } catch (const spdlog::spdlog_ex& e) {
        std::cout << "Log initialization failed: " << e.what() << std::endl;
        throw;
    }
}

}  // namespace Vev
