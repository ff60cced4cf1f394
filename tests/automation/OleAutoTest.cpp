/*
 * Tests the automation registry and its errors. Class names registered with a factory are matched
 * without regard to case by CreateOleObject, RegisterActiveObject, GetActiveObject and
 * RevokeActiveObject. Failures surface as EOleError, carrying a code and that code's fixed text.
 * An installed object provider takes over lookups until it is reset to null. The registry is
 * reached through free functions, so the Registry fixture unregisters Test.Stub after each test to
 * keep one test's registration out of the next.
 */
#include "automation/OleAuto.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace automation;

namespace {

// Answers every member with DISP_E_UNKNOWNNAME; these tests only need a non-null object to
// register and to compare by pointer.
class TStub : public IDispatchObject {
public:
    std::string KindName() const override { return "Stub"; }
    Variant Invoke(std::string_view, CallKind, std::span<Variant>) override {
        throw EOleSysError(DISP_E_UNKNOWNNAME);
    }
};

// The error a call raises, as code and message.
std::pair<std::int32_t, std::string> ErrorOf(const std::function<void()> &call) {
    // Only EOleError and its subclasses are caught, and any other exception escapes to the test; a
    // call that returns normally gives {0, ""}, which no expected error matches.
    try {
        call();
    } catch (const EOleError &error) {
        return {error.Code(), error.what()};
    }
    return {0, ""};
}

class Registry : public ::testing::Test {
protected:
    // Runs after each test whether it passed or not, so the next test starts with Test.Stub
    // unknown.
    void TearDown() override { UnregisterClass(u"Test.Stub"); }
};

} // namespace

TEST_F(Registry, IdentifiersMatchWithoutRegardToCase) {
    int created = 0;
    RegisterClass(u"Test.Stub", [&] {
        ++created;
        return std::make_shared<TStub>();
    });
    // Each CreateOleObject calls the factory anew, so two creations under different casings count
    // 2.
    EXPECT_NE(CreateOleObject(u"test.STUB"), nullptr);
    EXPECT_NE(CreateOleObject(u"Test.Stub"), nullptr);
    EXPECT_EQ(created, 2);

    auto running = std::make_shared<TStub>();
    // The running-object table ignores case too: registered as TEST.stub and found as Test.Stub,
    // giving back the very same pointer rather than a new object.
    RegisterActiveObject(u"TEST.stub", running);
    EXPECT_EQ(GetActiveObject(u"Test.Stub"), running);
}

TEST_F(Registry, MissingClassesAndObjectsGiveTheSystemErrors) {
    using Result = std::pair<std::int32_t, std::string>;
    EXPECT_EQ(ErrorOf([] { CreateOleObject(u"No.Such"); }),
              Result(CO_E_CLASSSTRING, "Invalid class string"));
    EXPECT_EQ(ErrorOf([] { GetActiveObject(u"No.Such"); }),
              Result(CO_E_CLASSSTRING, "Invalid class string"));

    RegisterClass(u"Test.Stub", [] { return std::make_shared<TStub>(); });
    // A known class with no running object is a different failure from an unknown class:
    // MK_E_UNAVAILABLE, not CO_E_CLASSSTRING.
    EXPECT_EQ(ErrorOf([] { GetActiveObject(u"Test.Stub"); }),
              Result(MK_E_UNAVAILABLE, "Operation unavailable"));
    RegisterActiveObject(u"Test.Stub", std::make_shared<TStub>());
    // Revoking ignores case as well, so the object is gone and the lookup is unavailable again.
    RevokeActiveObject(u"test.stub");
    EXPECT_EQ(ErrorOf([] { GetActiveObject(u"Test.Stub"); }).first, MK_E_UNAVAILABLE);

    // A null reference is an error, not a crash.
    EXPECT_EQ(ErrorOf([] { Get(nullptr, "Name"); }).first, E_POINTER_);
}

// While the provider is set, it answers any name, even one never registered; SetObjectProvider is
// given a raw pointer to a local, so it is reset to null before fixed goes out of scope, and the
// registry then reports Anything as unknown.
TEST(Provider, ReplacesWhereObjectsComeFrom) {
    struct TFixed : IObjectProvider {
        DispatchPtr Object = std::make_shared<TStub>();
        DispatchPtr GetActiveObject(std::u16string_view) override { return Object; }
        DispatchPtr CreateOleObject(std::u16string_view) override { return Object; }
    } fixed;
    SetObjectProvider(&fixed);
    EXPECT_EQ(GetActiveObject(u"Anything"), fixed.Object);
    SetObjectProvider(nullptr);
    EXPECT_EQ(ErrorOf([] { GetActiveObject(u"Anything"); }).first, CO_E_CLASSSTRING);
}

TEST(OleError, SystemTexts) {
    const std::pair<std::int32_t, const char *> cases[] = {
        {MK_E_UNAVAILABLE, "Operation unavailable"},
        {CO_E_CLASSSTRING, "Invalid class string"},
        {DISP_E_UNKNOWNNAME, "Unknown name."},
        {DISP_E_TYPEMISMATCH, "Type mismatch."},
        {DISP_E_EXCEPTION, "Exception occurred."},
        {RPC_E_CALL_REJECTED, "Call was rejected by callee."},
        {E_FAIL_, "Unspecified error"},
        {0x80041234, "Error 0x80041234"},
    };
    // A code with no known text falls back to "Error 0x" followed by its hex digits, as the last
    // case shows.
    for (const auto &[code, text] : cases)
        EXPECT_EQ(SystemErrorText(code), text);
    // An EOleException carries the callee's own message, while its code is always
    // DISP_E_EXCEPTION.
    EOleException callee("Key not found");
    EXPECT_EQ(callee.Code(), DISP_E_EXCEPTION);
    EXPECT_STREQ(callee.what(), "Key not found");
}
