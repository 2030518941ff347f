#pragma once
// Korvi::Exception: the framework's exception base. Besides the message it carries the fields
// that caught-exception logging reads: a stack trace text (C++ exceptions have none unless one is
// given), a source, a help link and a small table of data.

#include <exception>
#include <map>
#include <string>
#include <typeinfo>

namespace Korvi {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }

    virtual std::string StackTrace() const { return stackTrace_; }
    virtual std::string Source() const { return source_; }
    virtual void SetSource(std::string source) { source_ = std::move(source); }
    virtual std::string HelpLink() const { return helpLink_; }
    virtual void SetHelpLink(std::string link) { helpLink_ = std::move(link); }
    const std::map<std::string, std::string>& Data() const { return data_; }
    std::map<std::string, std::string>& Data() { return data_; }

protected:
    void SetStackTrace(std::string trace) { stackTrace_ = std::move(trace); }

private:
    std::string message_;
    std::string stackTrace_;
    std::string source_;
    std::string helpLink_;
    std::map<std::string, std::string> data_;
};

// The readable (demangled) name of an exception's dynamic type, e.g. "std::logic_error".
std::string ExceptionTypeName(const std::exception& e);
// Inside a catch block: the name of the exception being handled, also for objects that are not
// std::exception ("int", "const char*"); "unknown" when there is none.
std::string CurrentExceptionTypeName();

}  // namespace Korvi
