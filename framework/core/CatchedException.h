#pragma once
// CatchedException: how the framework logs an exception that it caught and survived, in one
// recognisable form:
//
//   <prefix> <exception type name> - <message>
//   <the exception's stack trace, when it has one>
//   ^^^
//
// Logged at the engine's error level without a channel tag (KorviDebugExtensions::Exception adds
// one). The prefix names the catching place ("SafeEvent", "NextFrameCall", "CoroutineHandler",
// "Create storage icon", ...).

#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "framework/core/KorviException.h"

namespace Korvi {

class CatchedException : public Exception {
public:
    // Wraps `e`; its type name, message, stack trace, source and data are read now.
    CatchedException(std::string_view prefix, const std::exception& e);
    // Wraps whatever `error` holds (also objects that are not std::exception). A null pointer
    // reads as an exception of type "unknown" without a message.
    CatchedException(std::string_view prefix, std::exception_ptr error);

    // The inner stack trace without the placeholder " (at <00000000000000000000000000000000>:0)",
    // followed by "\n^^^".
    std::string StackTrace() const override;
    std::string Source() const override { return Exception::Source(); }

    // The text of the log line: the message, the inner trace lines (if any), then "^^^".
    std::string LogText() const;

    // Logs CatchedException(prefix, e) at the error level.
    static void Log(std::string_view prefix, const std::exception& e);
    static void Log(std::string_view prefix, std::exception_ptr error);
    // For catch (...) blocks: logs the exception being handled.
    static void LogCurrent(std::string_view prefix);

    // The placeholder removed from inner stack traces.
    static constexpr std::string_view kHiddenFrame = " (at <00000000000000000000000000000000>:0)";

private:
    void Fill(std::string_view prefix, const std::exception& e);
    std::string innerTrace_;
};

}  // namespace Korvi
