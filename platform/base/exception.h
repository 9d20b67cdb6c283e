#pragma once

#include <stdexcept>
#include <string>

namespace plat {

// The root of every error the class library raises: it carries only its message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that does not read as the number asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A failed open, read, write, flush or close of a checked file. `ErrorCode` is the
// system error code; the message is the platform's text for it.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// The platform's text for an I/O error code, as its standard error box shows it.
std::string InOutErrorText(int errorCode);

} // namespace plat
