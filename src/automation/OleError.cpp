/*
 * Maps the layer's error codes to fixed message texts, which become the message of an EOleSysError
 * built from a code alone. A code without a text of its own gets a generic text with its hex
 * value.
 */
#include "OleError.h"

#include <cstdio>

namespace automation {

std::string SystemErrorText(std::int32_t code) {
    // The texts Windows gives for these codes, so that a message reads the same on every platform.
    switch (code) {
    case E_FAIL_:
        return "Unspecified error";
    case E_POINTER_:
        return "Invalid pointer";
    case E_INVALIDARG_:
        return "The parameter is incorrect.";
    case MK_E_UNAVAILABLE:
        return "Operation unavailable";
    case CO_E_CLASSSTRING:
        return "Invalid class string";
    case DISP_E_UNKNOWNNAME:
        return "Unknown name.";
    case DISP_E_TYPEMISMATCH:
        return "Type mismatch.";
    case DISP_E_BADPARAMCOUNT:
        return "Invalid number of parameters.";
    case DISP_E_MEMBERNOTFOUND:
        return "Member not found.";
    case DISP_E_OVERFLOW:
        return "Out of present range.";
    case DISP_E_EXCEPTION:
        return "Exception occurred.";
    case RPC_E_CALL_REJECTED:
        return "Call was rejected by callee.";
    case RPC_E_DISCONNECTED:
        return "The object invoked has disconnected from its clients.";
    // Any other code is printed as its unsigned 32-bit pattern in eight hex digits, so -1 gives
    // "Error 0xFFFFFFFF"; the longest result is 16 characters plus the terminator.
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(code));
        return text;
    }
    }
}

} // namespace automation
