/*
 * Tests call tracing. While SetCallTrace points at a stream, objects created or handed out by the
 * automation layer come wrapped in TTraceDispatch. Each Get, Put or Call then writes one line: the
 * object's kind and number, the call kind, the member, each argument's type and value, and the
 * result or the error. TNode is a small server whose members exercise object identity,
 * by-reference arguments and both kinds of error. The Trace fixture registers Test.Root and
 * directs the trace into FOut before each test, then undoes both afterwards, so each test reads
 * only its own lines.
 */
#include "automation/TraceDispatch.h"
#include "automation/OleAuto.h"
#include "automation/OleError.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace automation;

namespace {

// A small server: "Child" hands out the same child every time, "Make" a new one each time,
// "Echo" returns its first argument, "Fail" raises the callee's own error.
class TNode : public IDispatchObject {
public:
    explicit TNode(std::string kind) : FKind(std::move(kind)) {}
    std::string KindName() const override { return FKind; }
    // The call kind is ignored, so get, put and method reach the same branches; the trace still
    // records the kind the caller used.
    Variant Invoke(std::string_view member, CallKind, std::span<Variant> args) override {
        if (member == "Child") {
            // Made on first access and then kept, so every later Child returns the same object,
            // and the trace gives it the same number.
            if (!FChild)
                FChild = std::make_shared<TNode>("Child");
            return Variant::Object(FChild);
        }
        if (member == "Make")
            return Variant::Object(std::make_shared<TNode>("Child"));
        // Deref follows a by-reference argument to its value, so Echo returns a plain value: a
        // VT_BYREF|VT_BSTR argument comes back as VT_BSTR.
        if (member == "Echo")
            return args.empty() ? Variant() : args[0].Deref();
        // Compares raw pointers with FChild; the third test expects true when the client passes
        // its traced child, so the server must receive its own object, not the wrapper.
        if (member == "Same")
            return Variant::Bool(args[0].AsObject().get() == FChild.get());
        if (member == "Fail")
            throw EOleException("Key not found");
        throw EOleSysError(DISP_E_UNKNOWNNAME);
    }

private:
    std::string FKind;
    DispatchPtr FChild;
};

// Splits the trace at newlines, dropping the final one, so a failed comparison shows which line
// differs.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Trace : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClass(u"Test.Root", [] { return std::make_shared<TNode>("Root"); });
        // Tracing starts after the class is registered and stops in TearDown before it is
        // unregistered, so no test leaves tracing on for the next.
        SetCallTrace(&FOut);
    }
    void TearDown() override {
        SetCallTrace(nullptr);
        UnregisterClass(u"Test.Root");
    }
    std::ostringstream FOut;
};

} // namespace

// Both tests expect Root#1 for the created object and Child#2 for the first object it hands out,
// so numbering starts afresh with each trace stream.
TEST_F(Trace, OneLinePerCallWithKindsTypesAndValues) {
    DispatchPtr root = CreateOleObject(u"Test.Root");
    DispatchPtr child = Get(root, "Child").AsObject();
    std::u16string name = u"Band \"1\"";
    Variant point = Variant::ArrayR8({1, 2.5, 0});
    // The references point at locals that outlive the call; the trace shows a variant reference
    // followed by the inner type and value, and escapes quotes inside strings.
    std::vector<Variant> args{Variant::RefBStr(&name), Variant::RefVariant(&point), Variant::I1(2)};
    Call(child, "Echo", args);
    // A put is traced with its kind, and because Echo returns its argument, the result is the same
    // VT_I4 256.
    Put(child, "Echo", Variant::I4(256));
    Call(child, "Echo", {}, CallKind::Method);
    EXPECT_EQ(Lines(FOut.str()),
              (std::vector<std::string>{
                  "Root#1 get Child() -> VT_DISPATCH Child#2",
                  "Child#2 method Echo(VT_BYREF|VT_BSTR \"Band \\\"1\\\"\", VT_BYREF|VT_VARIANT "
                  "VT_ARRAY|VT_R8 (1, 2.5, 0), VT_I1 2) -> VT_BSTR \"Band \\\"1\\\"\"",
                  "Child#2 put Echo(VT_I4 256) -> VT_I4 256",
                  "Child#2 method Echo() -> VT_EMPTY",
              }));
}

// Make returns a new node each time, so it gets a fresh number (3) while the repeated Child keeps
// 2; a failing call is traced with its code and message before the exception reaches the caller.
TEST_F(Trace, SameObjectSameNumberAndErrorsAreRecorded) {
    DispatchPtr root = CreateOleObject(u"Test.Root");
    Get(root, "Child");
    Get(root, "Make");
    Get(root, "Child");
    EXPECT_THROW(Get(root, "Fail"), EOleException);
    EXPECT_THROW(Get(root, "Nothing"), EOleSysError);
    EXPECT_EQ(Lines(FOut.str()), (std::vector<std::string>{
                                     "Root#1 get Child() -> VT_DISPATCH Child#2",
                                     "Root#1 get Make() -> VT_DISPATCH Child#3",
                                     "Root#1 get Child() -> VT_DISPATCH Child#2",
                                     "Root#1 get Fail() -> error 0x80020009 \"Key not found\"",
                                     "Root#1 get Nothing() -> error 0x80020006 \"Unknown name.\"",
                                 }));
}

TEST_F(Trace, ServerSeesItsOwnObjectsAndTracingStops) {
    DispatchPtr root = CreateOleObject(u"Test.Root");
    DispatchPtr child = Get(root, "Child").AsObject();
    // The client holds the wrapper, and Untraced gives back the server's TNode beneath it.
    EXPECT_NE(std::dynamic_pointer_cast<TTraceDispatch>(child), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TNode>(Untraced(child)), nullptr);
    std::vector<Variant> args{Variant::Object(child)};
    EXPECT_TRUE(Call(root, "Same", args, CallKind::Get).AsBool());

    // Once tracing is off, calls through existing wrappers write nothing more, and new objects
    // come back unwrapped.
    SetCallTrace(nullptr);
    const auto before = FOut.str();
    Get(root, "Child");
    EXPECT_EQ(FOut.str(), before);
    EXPECT_EQ(std::dynamic_pointer_cast<TTraceDispatch>(CreateOleObject(u"Test.Root")), nullptr);
}
