/*
 * Tests Variant, the tagged value passed through automation calls. Each factory sets an exact VT
 * tag and type name. Conversions follow automation coercion and throw EOleError codes on a type
 * mismatch or an overflow. By-reference variants read and write the caller's variable at the time
 * of access. ValueText renders values as the call trace prints them.
 */
#include "automation/Variant.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace automation;

TEST(Variant, KeepsTheExactTypeTag) {
    std::u16string text = u"abc";
    Variant inner = Variant::R8(1);
    const struct {
        Variant value;
        std::uint16_t vt;
        const char *name;
    } cases[] = {
        {Variant(), 0, "VT_EMPTY"},
        {Variant::Bool(true), 11, "VT_BOOL"},
        {Variant::I1(0), 16, "VT_I1"},
        {Variant::I4(0), 3, "VT_I4"},
        {Variant::R8(0), 5, "VT_R8"},
        {Variant::BStr(u""), 8, "VT_BSTR"},
        {Variant::ArrayR8({1, 2, 3}), 0x2005, "VT_ARRAY|VT_R8"},
        {Variant::Object(nullptr), 9, "VT_DISPATCH"},
        {Variant::RefBStr(&text), 0x4008, "VT_BYREF|VT_BSTR"},
        {Variant::RefVariant(&inner), 0x400C, "VT_BYREF|VT_VARIANT"},
    };
    // IsByRef must agree with the VT_BYREF_FLAG bit of the tag in every case, plain or
    // by-reference.
    for (const auto &c : cases) {
        EXPECT_EQ(c.value.Vt(), c.vt) << c.name;
        EXPECT_EQ(c.value.TypeName(), c.name);
        EXPECT_EQ(c.value.IsByRef(), (c.vt & VT_BYREF_FLAG) != 0) << c.name;
    }
    // Type() reports the target's type without the by-reference flag: a reference to a BSTR is
    // VarType::BStr, while Vt() keeps 0x4008.
    EXPECT_EQ(Variant::RefBStr(&text).Type(), VarType::BStr);
}

TEST(Variant, NumbersCoerceAsAutomationDoes) {
    EXPECT_EQ(Variant::I1(-5).AsDouble(), -5.0);
    EXPECT_EQ(Variant::I4(70000).AsDouble(), 70000.0);
    // True converts to -1, not 1.
    EXPECT_EQ(Variant::Bool(true).AsInt(), -1); // VARIANT_TRUE
    EXPECT_TRUE(Variant::I4(2).AsBool());
    EXPECT_FALSE(Variant::R8(0).AsBool());
    // Doubles round half to even.
    EXPECT_EQ(Variant::R8(2.5).AsInt(), 2);
    EXPECT_EQ(Variant::R8(3.5).AsInt(), 4);
    EXPECT_EQ(Variant::R8(-2.6).AsInt(), -3);
}

TEST(Variant, WrongTypesAreRefusedWithTheirCodes) {
    auto codeOf = [](const std::function<void()> &access) {
        try {
            access();
        } catch (const EOleError &error) {
            return error.Code();
        }
        return 0;
    };
    // Strings are not parsed into numbers: a BSTR holding "12" refuses AsDouble.
    EXPECT_EQ(codeOf([] { (void)Variant::BStr(u"12").AsDouble(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(codeOf([] { (void)Variant().AsInt(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(codeOf([] { (void)Variant::R8(1).AsString(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(codeOf([] { (void)Variant::ArrayR8({1}).AsDouble(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(codeOf([] { (void)Variant::I4(1).AsArray(); }), DISP_E_TYPEMISMATCH);
    // 3e9 lies outside what AsInt can return, so it overflows instead of wrapping; NaN counts as
    // an overflow too.
    EXPECT_EQ(codeOf([] { (void)Variant::R8(3e9).AsInt(); }), DISP_E_OVERFLOW);
    EXPECT_EQ(codeOf([] { (void)Variant::R8(std::nan("")).AsInt(); }), DISP_E_OVERFLOW);
    // A reference to nothing is a type mismatch, not a crash.
    EXPECT_EQ(codeOf([] { (void)Variant::RefVariant(nullptr).AsInt(); }), DISP_E_TYPEMISMATCH);
    Variant self;
    // Deref has to notice a reference chain that leads back to itself and report a mismatch
    // instead of following it for ever.
    self = Variant::RefVariant(&self); // a cycle must not hang
    EXPECT_EQ(codeOf([&] { (void)self.AsInt(); }), DISP_E_TYPEMISMATCH);
}

TEST(Variant, ByReferenceSeesAndWritesTheCallersVariable) {
    std::u16string name = u"Layer 1";
    Variant ref = Variant::RefBStr(&name);
    // The reference reads the string when it is accessed, so a later change to name is seen.
    name = u"changed";
    EXPECT_EQ(ref.AsString(), u"changed");
    EXPECT_EQ(ref.Deref().Vt(), 8);

    Variant point = Variant::ArrayR8({1, 2, 3});
    Variant refPoint = Variant::RefVariant(&point);
    EXPECT_EQ(refPoint.AsArray()[2], 3.0);
    EXPECT_EQ(refPoint.Deref().TypeName(), "VT_ARRAY|VT_R8");
    *refPoint.RefTarget() = Variant::I4(7); // a callee writes through it
    EXPECT_EQ(point.AsInt(), 7);

    // Dereferencing goes through more than one level: a variant reference to a BSTR reference
    // still yields the string.
    Variant refName = Variant::RefVariant(&ref); // a variant holding a by-reference text
    EXPECT_EQ(refName.AsString(), u"changed");
}

TEST(Variant, ValueTextForTraces) {
    std::u16string text = u"a\"b\nc";
    Variant point = Variant::ArrayR8({1.5, -2, 0});
    EXPECT_EQ(Variant::R8(0.1).ValueText(), "0.1");
    EXPECT_EQ(Variant::I1(-2).ValueText(), "-2");
    EXPECT_EQ(Variant::Bool(true).ValueText(), "true");
    // Strings are quoted, with quotes and newlines escaped by a backslash; a reference shows its
    // target, and a variant reference puts the inner type name first.
    EXPECT_EQ(Variant::RefBStr(&text).ValueText(), "\"a\\\"b\\nc\"");
    EXPECT_EQ(Variant::RefVariant(&point).ValueText(), "VT_ARRAY|VT_R8 (1.5, -2, 0)");
    EXPECT_EQ(Variant::Object(nullptr).ValueText(), "nothing");
}
