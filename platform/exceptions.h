// The exception root of the whole system and the runtime's own exception classes.
#pragma once

#include <exception>
#include <string>

// Root of every exception the system raises; carries the exact message text.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define WAVEMIRE_EXCEPTION(Name, Parent)              \
    class Name : public Parent {                      \
    public:                                           \
        using Parent::Parent;                         \
    }

WAVEMIRE_EXCEPTION(EConvertError, Exception);
WAVEMIRE_EXCEPTION(EOutOfMemory, Exception);
WAVEMIRE_EXCEPTION(EInvalidPointer, Exception);
WAVEMIRE_EXCEPTION(EInvalidOperation, Exception);
WAVEMIRE_EXCEPTION(EIntError, Exception);
WAVEMIRE_EXCEPTION(EDivByZero, EIntError);
WAVEMIRE_EXCEPTION(EIntOverflow, EIntError);
WAVEMIRE_EXCEPTION(ERangeError, EIntError);
WAVEMIRE_EXCEPTION(EStreamError, Exception);
WAVEMIRE_EXCEPTION(EFilerError, EStreamError);
WAVEMIRE_EXCEPTION(EReadError, EFilerError);
WAVEMIRE_EXCEPTION(EWriteError, EFilerError);
WAVEMIRE_EXCEPTION(EFileStreamError, EStreamError);
WAVEMIRE_EXCEPTION(EFCreateError, EFileStreamError);
WAVEMIRE_EXCEPTION(EFOpenError, EFileStreamError);
WAVEMIRE_EXCEPTION(EListError, Exception);
WAVEMIRE_EXCEPTION(EComponentError, Exception);

// The messages the runtime raises with; shared so that every layer words them alike.
namespace platform_messages {
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* DivByZero = "Division by zero";
inline constexpr const char* IntOverflow = "Integer overflow";
inline constexpr const char* InvalidPointer = "Invalid pointer operation";
}  // namespace platform_messages
