/*
 * Turns a caught exception, given by reference or as an exception_ptr, into text and writes it to
 * the error log. The message is composed first, for the Exception base, and then Fill takes over
 * trace, source and data where the type has them. An exception_ptr is therefore rethrown twice,
 * because its object can be reached only inside a handler.
 */
#include "framework/core/CatchedException.h"

#include <cxxabi.h>

#include <typeinfo>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

std::string ExceptionTypeName(const std::exception& e) {
    return engine::TypeName(typeid(e));
}

// Asks the C++ ABI for the type being handled, which also works for thrown objects that are not
// std::exception. Outside a handler there is no type.
std::string CurrentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? engine::TypeName(*type) : std::string("unknown");
}

namespace {

std::string Describe(std::string_view prefix, const std::string& type, const std::string& message) {
    std::string text(prefix);
    text += ' ';
    text += type;
    text += " - ";
    text += message;
    return text;
}

std::string DescribePointer(std::string_view prefix, std::exception_ptr error) {
    if (!error) return Describe(prefix, "unknown", "");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Describe(prefix, ExceptionTypeName(e), e.what());
    } catch (...) {
        return Describe(prefix, CurrentExceptionTypeName(), "");
    }
}

std::string RemoveAll(std::string text, std::string_view what) {
    // The search resumes where the text was cut, so a second copy directly behind the first is
    // found too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

}  // namespace

CatchedException::CatchedException(std::string_view prefix, const std::exception& e)
    : Exception(Describe(prefix, ExceptionTypeName(e), e.what())) {
    Fill(prefix, e);
}

CatchedException::CatchedException(std::string_view prefix, std::exception_ptr error)
    : Exception(DescribePointer(prefix, error)) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Fill(prefix, e);
    } catch (...) {
    }
}

void CatchedException::Fill(std::string_view /*prefix*/, const std::exception& e) {
    // For types other than the framework's Exception innerTrace_ stays empty, and StackTrace gives
    // just the closing marker.
    if (const auto* inner = dynamic_cast<const Exception*>(&e)) {
        innerTrace_ = RemoveAll(inner->StackTrace(), kHiddenFrame);
        SetSource(inner->Source());
        Data() = inner->Data();
    }
}

std::string CatchedException::StackTrace() const {
    return innerTrace_ + "\n^^^";
}

std::string CatchedException::LogText() const {
    std::string text = Message();
    // StackTrace brings its own line break before the marker, so another is needed only when trace
    // lines follow the message.
    if (!innerTrace_.empty()) text += '\n';
    text += StackTrace();
    return text;
}

void CatchedException::Log(std::string_view prefix, const std::exception& e) {
    engine::Log::Error(CatchedException(prefix, e).LogText());
}

void CatchedException::Log(std::string_view prefix, std::exception_ptr error) {
    engine::Log::Error(CatchedException(prefix, error).LogText());
}

void CatchedException::LogCurrent(std::string_view prefix) {
    Log(prefix, std::current_exception());
}

}  // namespace Korvi
