// Errors of the automation layer: a 32-bit code (an HRESULT where COM has one) and a message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace automation {

// HRESULTs this layer raises, with the system's texts.
constexpr std::int32_t E_FAIL_ = static_cast<std::int32_t>(0x80004005);
constexpr std::int32_t E_POINTER_ = static_cast<std::int32_t>(0x80004003);
constexpr std::int32_t E_INVALIDARG_ = static_cast<std::int32_t>(0x80070057);
constexpr std::int32_t DISP_E_OVERFLOW = static_cast<std::int32_t>(0x8002000A);
constexpr std::int32_t MK_E_UNAVAILABLE = static_cast<std::int32_t>(0x800401E3);
constexpr std::int32_t CO_E_CLASSSTRING = static_cast<std::int32_t>(0x800401F3);
constexpr std::int32_t DISP_E_UNKNOWNNAME = static_cast<std::int32_t>(0x80020006);
constexpr std::int32_t DISP_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005);
constexpr std::int32_t DISP_E_BADPARAMCOUNT = static_cast<std::int32_t>(0x8002000E);
constexpr std::int32_t DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003);
constexpr std::int32_t DISP_E_EXCEPTION = static_cast<std::int32_t>(0x80020009);
constexpr std::int32_t RPC_E_CALL_REJECTED = static_cast<std::int32_t>(0x80010001);
constexpr std::int32_t RPC_E_DISCONNECTED = static_cast<std::int32_t>(0x80010108);

// The system's text for a code ("Operation unavailable", "Invalid class string", ...).
std::string SystemErrorText(std::int32_t code);

class EOleError : public std::runtime_error {
public:
    EOleError(std::int32_t code, const std::string &message)
        : std::runtime_error(message), FCode(code) {}
    std::int32_t Code() const { return FCode; }

private:
    std::int32_t FCode;
};

// A failure of the automation system itself (no running object, unknown class, unknown name,
// wrong type). The message is the system's text for the code.
class EOleSysError : public EOleError {
public:
    explicit EOleSysError(std::int32_t code) : EOleError(code, SystemErrorText(code)) {}
    EOleSysError(std::int32_t code, const std::string &message) : EOleError(code, message) {}
};

// An error the called object raised (DISP_E_EXCEPTION); the message is its own description.
class EOleException : public EOleError {
public:
    EOleException(const std::string &description, const std::string &source = {},
                  std::int32_t scode = E_FAIL_)
        : EOleError(DISP_E_EXCEPTION, description), FSource(source), FSCode(scode) {}
    const std::string &Source() const { return FSource; }
    std::int32_t SCode() const { return FSCode; }

private:
    std::string FSource;
    std::int32_t FSCode;
};

} // namespace automation
