/*
 * Implements Variant over a std::variant whose alternative index fixes the COM type tag. kTagOf
 * maps each index to its VT number, and Target follows VT_BYREF|VT_VARIANT chains. The As
 * accessors read through that chain and apply the numeric conversions, while TypeName and
 * ValueText render the stored alternative itself for traces.
 */
#include "Variant.h"

#include "Dispatch.h"
#include "OleError.h"

#include "base/NumberText.h"
#include "base/Utf16.h"

#include <cmath>
#include <limits>

namespace automation {

namespace {

// Order of the alternatives in Variant::Storage.
enum StorageIndex : std::size_t {
    // Must list the alternatives in the order of Variant::Storage; std::in_place_index and
    // std::get use these values.
    kEmpty,
    kBool,
    kI1,
    kI4,
    kR8,
    kBStr,
    kArray,
    kDispatch,
    kRefVariant,
    kRefBStr
};

// Indexed by FValue.index(), so it has one entry per StorageIndex, in the same order.
constexpr std::uint16_t kTagOf[] = {
    static_cast<std::uint16_t>(VarType::Empty),
    static_cast<std::uint16_t>(VarType::Bool),
    static_cast<std::uint16_t>(VarType::I1),
    static_cast<std::uint16_t>(VarType::I4),
    static_cast<std::uint16_t>(VarType::R8),
    static_cast<std::uint16_t>(VarType::BStr),
    static_cast<std::uint16_t>(VarType::ArrayR8),
    static_cast<std::uint16_t>(VarType::Dispatch),
    VT_BYREF_FLAG | static_cast<std::uint16_t>(VarType::Variant),
    VT_BYREF_FLAG | static_cast<std::uint16_t>(VarType::BStr),
};

[[noreturn]] void TypeMismatch() {
    throw EOleSysError(DISP_E_TYPEMISMATCH);
}

// No "-0".
std::string NumberText(double value) {
    // -0.0 compares equal to 0, so it prints like 0.0.
    return base::ShortestText(value == 0 ? 0.0 : value);
}

std::string QuotedText(std::u16string_view value) {
    std::string text = "\"";
    // Escaping works on UTF-8 bytes; bytes of multibyte characters are 0x80 or above and pass
    // through unchanged.
    for (char c : base::Utf16ToUtf8(value)) {
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            // Other control bytes become two hex digits, e.g. 0x1B gives \x1B; c is 0..31 here, so
            // the shifts see no sign.
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789ABCDEF";
                text += "\\x";
                text += hex[(c >> 4) & 0xF];
                text += hex[c & 0xF];
            } else {
                text += c;
            }
        }
    }
    return text + '"';
}

} // namespace

Variant::Variant() = default;
Variant::Variant(Storage value) : FValue(std::move(value)) {}

Variant Variant::Bool(bool value) {
    return Variant(Storage(std::in_place_index<kBool>, value));
}
Variant Variant::I1(std::int8_t value) {
    return Variant(Storage(std::in_place_index<kI1>, value));
}
Variant Variant::I4(std::int32_t value) {
    return Variant(Storage(std::in_place_index<kI4>, value));
}
Variant Variant::R8(double value) {
    return Variant(Storage(std::in_place_index<kR8>, value));
}
Variant Variant::BStr(std::u16string value) {
    return Variant(Storage(std::in_place_index<kBStr>, std::move(value)));
}
Variant Variant::ArrayR8(std::vector<double> value) {
    return Variant(Storage(std::in_place_index<kArray>, std::move(value)));
}
Variant Variant::Object(DispatchPtr value) {
    return Variant(Storage(std::in_place_index<kDispatch>, std::move(value)));
}
Variant Variant::RefBStr(std::u16string *target) {
    return Variant(Storage(std::in_place_index<kRefBStr>, target));
}
Variant Variant::RefVariant(Variant *target) {
    return Variant(Storage(std::in_place_index<kRefVariant>, target));
}

std::uint16_t Variant::Vt() const {
    return kTagOf[FValue.index()];
}
VarType Variant::Type() const {
    // Clearing VT_BYREF_FLAG turns the two reference forms into BStr and Variant.
    return static_cast<VarType>(Vt() & ~VT_BYREF_FLAG);
}
bool Variant::IsByRef() const {
    return (Vt() & VT_BYREF_FLAG) != 0;
}
bool Variant::IsEmpty() const {
    return FValue.index() == kEmpty;
}

Variant *Variant::RefTarget() const {
    auto target = std::get_if<kRefVariant>(&FValue);
    return target ? *target : nullptr;
}

std::u16string *Variant::RefBStrTarget() const {
    auto target = std::get_if<kRefBStr>(&FValue);
    return target ? *target : nullptr;
}

const Variant &Variant::Target() const {
    // COM forbids a by-reference variant that points at another by-reference variant; a short
    // chain is followed anyway, a cycle or a null target is refused.
    const Variant *v = this;
    // At most eight hops are followed; a ninth reference, a null target or a cycle ends in a type
    // mismatch.
    for (int depth = 0; v->FValue.index() == kRefVariant; ++depth) {
        const Variant *next = std::get<kRefVariant>(v->FValue);
        if (!next || depth == 8)
            TypeMismatch();
        v = next;
    }
    return *v;
}

Variant Variant::Deref() const {
    if (auto text = RefBStrTarget())
        return BStr(*text);
    // Reached only for a RefBStr with a null target.
    if (FValue.index() == kRefBStr)
        TypeMismatch();
    const Variant &target = Target();
    // A RefVariant chain that ends in a RefBStr also yields a BStr copy.
    if (auto text = target.RefBStrTarget())
        return BStr(*text);
    return target;
}

bool Variant::AsBool() const {
    const Variant &v = Target();
    if (auto b = std::get_if<kBool>(&v.FValue))
        return *b;
    // Any other type goes through AsDouble, so R8 0.5 is true and a string throws a type mismatch.
    return v.AsDouble() != 0;
}

std::int32_t Variant::AsInt() const {
    const Variant &v = Target();
    switch (v.FValue.index()) {
    case kBool:
        return std::get<kBool>(v.FValue) ? -1 : 0; // VARIANT_TRUE
    case kI1:
        return std::get<kI1>(v.FValue);
    case kI4:
        return std::get<kI4>(v.FValue);
    case kR8: {
        // Automation rounds half to even; a value outside the range is an overflow.
        const double rounded = std::nearbyint(std::get<kR8>(v.FValue));
        // Written as a negated range test so that NaN, which fails both comparisons, is an
        // overflow too; 2147483647.5 rounds to 2147483648 and overflows.
        if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
              rounded <= std::numeric_limits<std::int32_t>::max()))
            throw EOleSysError(DISP_E_OVERFLOW);
        return static_cast<std::int32_t>(rounded);
    }
    default:
        TypeMismatch();
    }
}

double Variant::AsDouble() const {
    const Variant &v = Target();
    if (auto d = std::get_if<kR8>(&v.FValue))
        return *d;
    // Bool, I1 and I4 are widened through AsInt, so true gives -1.0; other types throw there.
    return v.AsInt();
}

const std::u16string &Variant::AsString() const {
    const Variant &v = Target();
    if (auto text = std::get_if<kBStr>(&v.FValue))
        return *text;
    // A RefBStr reached through a RefVariant chain is read in place, and the returned reference
    // lives as long as the caller's string.
    if (auto text = v.RefBStrTarget())
        return *text;
    TypeMismatch();
}

const std::vector<double> &Variant::AsArray() const {
    const Variant &v = Target();
    if (auto array = std::get_if<kArray>(&v.FValue))
        return *array;
    TypeMismatch();
}

DispatchPtr Variant::AsObject() const {
    const Variant &v = Target();
    if (auto object = std::get_if<kDispatch>(&v.FValue))
        return *object;
    TypeMismatch();
}

std::string Variant::TypeName() const {
    switch (FValue.index()) {
    case kEmpty:
        return "VT_EMPTY";
    case kBool:
        return "VT_BOOL";
    case kI1:
        return "VT_I1";
    case kI4:
        return "VT_I4";
    case kR8:
        return "VT_R8";
    case kBStr:
        return "VT_BSTR";
    case kArray:
        return "VT_ARRAY|VT_R8";
    case kDispatch:
        return "VT_DISPATCH";
    case kRefVariant:
        return "VT_BYREF|VT_VARIANT";
    default:
        return "VT_BYREF|VT_BSTR";
    }
}

// Renders the stored alternative without first following references; a RefVariant shows its
// target's type and value.
std::string Variant::ValueText() const {
    switch (FValue.index()) {
    case kEmpty:
        return "empty";
    case kBool:
        return std::get<kBool>(FValue) ? "true" : "false";
    case kI1:
        return std::to_string(std::get<kI1>(FValue));
    case kI4:
        return std::to_string(std::get<kI4>(FValue));
    case kR8:
        return NumberText(std::get<kR8>(FValue));
    case kBStr:
        return QuotedText(std::get<kBStr>(FValue));
    case kArray: {
        std::string text = "(";
        for (double d : std::get<kArray>(FValue)) {
            // The size passes 1 once an element follows the opening parenthesis, so the separator
            // goes only between elements.
            if (text.size() > 1)
                text += ", ";
            text += NumberText(d);
        }
        return text + ')';
    }
    case kDispatch: {
        const auto &object = std::get<kDispatch>(FValue);
        // An empty object reference prints as nothing, else the object's kind in angle brackets.
        return object ? "<" + object->KindName() + ">" : "nothing";
    }
    case kRefVariant: {
        const Variant *target = std::get<kRefVariant>(FValue);
        return target ? target->TypeName() + " " + target->ValueText() : "null";
    }
    default: {
        const std::u16string *target = std::get<kRefBStr>(FValue);
        return target ? QuotedText(*target) : "null";
    }
    }
}

} // namespace automation
