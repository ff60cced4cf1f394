// The late-bound automation layer's value: what an OLE Automation VARIANT holds, with its type
// tag kept exactly, so that a caller can see VT_I1 where VT_I1 is due and a COM backend can
// turn it into a VARIANT of the same type without guessing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace automation {

class IDispatchObject;
using DispatchPtr = std::shared_ptr<IDispatchObject>;

// The COM VARTYPE numbers, so that a backend maps them one to one.
enum class VarType : std::uint16_t {
    Empty = 0,
    I4 = 3,
    R8 = 5,
    BStr = 8,
    Dispatch = 9,
    Bool = 11,
    Variant = 12, // only behind ByRef
    I1 = 16,
    ArrayR8 = 0x2000 | 5, // VT_ARRAY | VT_R8: one dimension, bounds 0..n-1
};
constexpr std::uint16_t VT_BYREF_FLAG = 0x4000;

class Variant {
public:
    Variant(); // empty
    static Variant Bool(bool value);
    static Variant I1(std::int8_t value);
    static Variant I4(std::int32_t value);
    static Variant R8(double value);
    static Variant BStr(std::u16string value);
    static Variant ArrayR8(std::vector<double> value);
    static Variant Object(DispatchPtr value);
    // By-reference forms: the variant points at the caller's variable, which must outlive it.
    static Variant RefBStr(std::u16string *target); // VT_BYREF | VT_BSTR
    static Variant RefVariant(Variant *target);     // VT_BYREF | VT_VARIANT

    VarType Type() const;     // without the by-reference flag
    std::uint16_t Vt() const; // the full tag, by-reference flag included
    bool IsByRef() const;
    bool IsEmpty() const;

    // The value seen through any by-reference: for RefVariant the target variant, for RefBStr
    // a BStr variant with the target's text. A plain variant returns itself.
    Variant Deref() const;
    Variant *RefTarget() const;            // RefVariant only, else nullptr
    std::u16string *RefBStrTarget() const; // RefBStr only, else nullptr

    // Typed access to a plain (dereferenced) value; throw EOleSysError(DISP_E_TYPEMISMATCH) on
    // a value of another type. AsDouble and AsInt also accept the other numeric types and
    // Bool, as the automation conversions do.
    bool AsBool() const;
    std::int32_t AsInt() const;
    double AsDouble() const;
    const std::u16string &AsString() const;
    const std::vector<double> &AsArray() const;
    DispatchPtr AsObject() const;

    // For traces: "VT_I1", "VT_BYREF|VT_VARIANT", ...
    std::string TypeName() const;
    // For traces: the value in readable form (text quoted, arrays in parentheses).
    std::string ValueText() const;

private:
    // The value is held inline, so that numbers (most of what a run passes) cost no allocation.
    using Storage =
        std::variant<std::monostate, bool, std::int8_t, std::int32_t, double, std::u16string,
                     std::vector<double>, DispatchPtr, Variant *, std::u16string *>;
    Storage FValue;

    explicit Variant(Storage value);
    // The variant seen through any chain of VT_BYREF|VT_VARIANT (not through VT_BYREF|VT_BSTR).
    const Variant &Target() const;
};

} // namespace automation
