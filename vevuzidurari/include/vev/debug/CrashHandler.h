#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vev/core/Component.h"
#include "vev/debug/CrashSignals.h"

namespace Vev {

// Appends to a crash report in place: the text buffer and its length, which the callback advances
// (keeping within CrashHandler::kBufferSize - 1 characters).
using CrashHandlerCallback = void (*)(char* buffer, size_t* length);

// Turns an unhandled processor fault into a report: the exception code, the registers, a
// symbolised traceback and a registered callback's text, logged at critical level as one message,
// then a "Crash" message box (through the box set with SetErrorBox: the framework core shows no
// window of its own). The constructor installs the fault handler; reports are made only once the
// handler has been added to a component list (the context's).
class CrashHandler : public Component {
  public:
    static constexpr size_t kBufferSize = 0x8000;

    CrashHandler();
    explicit CrashHandler(CrashHandlerCallback callback);
    ~CrashHandler() override;

    void RegisterCallback(CrashHandlerCallback callback);
    // The error box a report ends with (title, text); none is shown while this is null.
    using ErrorBox = void (*)(const char* title, const char* text);
    void SetErrorBox(ErrorBox box) { mErrorBox = box; }
    void OnAdded(bool forced) override;

    // The fault filter: reports through the process's crash handler, if there is one; returns 1.
    static int ExceptionFilter(const CrashException* exception);

    void PrintRegisters(const void* context);
    void PrintStack(const CrashException& exception);
    void PrintCommon();

    bool FitsInBuffer(const char* text) const;
    void AppendText(const char* text);
    void AppendLine(const char* text);
    void AppendTruncated(const char* text);

    const char* GetText() const { return mBuffer.get(); }
    size_t GetTextLength() const { return mLength; }

  private:
    void AppendCharacter(char c);
    void Report(const CrashException& exception);

    CrashHandlerCallback mCallback = nullptr;
    ErrorBox mErrorBox = nullptr;
    std::unique_ptr<char[]> mBuffer;
    size_t mLength = 0;
};

}  // namespace Vev
