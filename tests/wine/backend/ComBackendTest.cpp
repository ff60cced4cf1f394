// The COM backend against an IDispatch object of the test's own, in the same apartment: what
// each call kind and each value type become on the wire, what comes back, how errors and busy
// answers are handled, and that every BSTR, SAFEARRAY and reference the backend makes is
// released. Runs under Wine with OANOCACHE=1, so that a freed BSTR is really freed.
#include "automation/OleAuto.h"
#include "automation/OleAutoCom.h"
#include "automation/OleError.h"
#include "automation/VariantCom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

using namespace automation;

namespace {

// The registry key is written with the wide-character form, and the backend's GetActiveObject
// takes the char16_t one; both must name the same class.
constexpr wchar_t TestProgId[] = L"Alturo.ComBackendTest";
constexpr char16_t TestProgId16[] = u"Alturo.ComBackendTest";
// {4B7E5C1A-2D3F-4E6A-8B9C-0D1E2F3A4B5C}
constexpr CLSID TestClsid = {
    0x4b7e5c1a, 0x2d3f, 0x4e6a, {0x8b, 0x9c, 0x0d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5c}};

// Counts what the task allocator hands out and takes back while the spy is registered; BSTRs and
// SAFEARRAYs come from there.
class TAllocationSpy final : public IMallocSpy {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override {
        if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
            *object = static_cast<IMallocSpy *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The spy lives on the test's stack, so no reference count is kept and Release never deletes
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Sizes pass through unchanged; the spy only watches and adds nothing to the blocks.
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
    // A null block is a failed allocation and is not recorded.
    void *STDMETHODCALLTYPE PostAlloc(void *block) override {
        if (block)
            FLive.insert(block);
        return block;
    }
    // Blocks allocated before the spy was registered arrive with spied false and were never
    // recorded, so they are not looked up.
    void *STDMETHODCALLTYPE PreFree(void *block, BOOL spied) override {
        if (spied)
            FLive.erase(block);
        return block;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    // The old block counts as freed here, and PostRealloc records whatever block the reallocation
    // returns, so a block that moves is tracked at its new address.
    SIZE_T STDMETHODCALLTYPE PreRealloc(void *block, SIZE_T size, void **newBlock,
                                        BOOL spied) override {
        if (spied)
            FLive.erase(block);
        *newBlock = block;
        return size;
    }
    void *STDMETHODCALLTYPE PostRealloc(void *block, BOOL) override { return PostAlloc(block); }
    void *STDMETHODCALLTYPE PreGetSize(void *block, BOOL) override { return block; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
    void *STDMETHODCALLTYPE PreDidAlloc(void *block, BOOL) override { return block; }
    int STDMETHODCALLTYPE PostDidAlloc(void *, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

    // Blocks handed out under the spy and not yet freed; zero at the end means every BSTR and
    // SAFEARRAY made during the calls was released.
    std::size_t Live() const { return FLive.size(); }

private:
    std::set<void *> FLive;
};

// What the test object saw of the last call.
struct TArrival {
    WORD Flags = 0;
    // DISPIDs of the named arguments, for example DISPID_PROPERTYPUT for a property put.
    std::vector<DISPID> Named;
    std::vector<VARTYPE> Types; // first argument first
    std::vector<VARTYPE> Inner; // what a VT_BYREF|VT_VARIANT held, else VT_EMPTY
    // Lower and upper bound of the first dimension, one pair for each array argument, so three
    // elements from 0 give {0, 2}.
    std::vector<std::pair<LONG, LONG>> Bounds;
    std::vector<std::wstring> Texts;
};

// Counts the live TTestObject instances, children included; tests compare it with the count taken
// in SetUp to catch an object that was never released.
int LiveObjects = 0;

// A late-bound object whose members show what the backend sends and answer in every way a CAD
// program can.
class TTestObject final : public IDispatch {
public:
    TTestObject() { ++LiveObjects; }
    ~TTestObject() { --LiveObjects; }

    TArrival Last;
    int BusyAnswers = 0; // RPC_E_CALL_REJECTED this many times before "Busy" succeeds
    // Calls to Busy so far, rejected ones included.
    int BusyCalls = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    // The object deletes itself when its last reference goes, which also lowers LiveObjects.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG refs = --FRefs;
        if (refs == 0)
            delete this;
        return refs;
    }
    ULONG Refs() const { return FRefs; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT, LCID,
                                            DISPID *ids) override {
        // Only the first name is looked up, and case is ignored; the id is the index plus one, so
        // "record" gets 1 and no member gets 0.
        for (DISPID id = 0; id < static_cast<DISPID>(std::size(Members)); ++id)
            if (!_wcsicmp(names[0], Members[id])) {
                ids[0] = id + 1;
                return S_OK;
            }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *info, UINT *) override {
        // Ids come only from GetIDsOfNames, so id - 1 indexes Members.
        const std::wstring member = Members[id - 1];
        // BusyCalls counts every arrival. With BusyAnswers at 3, the first three calls are turned
        // away before anything is recorded, and the fourth succeeds with BusyCalls at 4.
        if (member == L"Busy" && BusyCalls++ < BusyAnswers)
            return RPC_E_CALL_REJECTED;
        // Recorded before Swap changes anything, so Last shows the arguments as they were sent.
        Record(flags, *params);
        if (member == L"Swap")
            return Swap(*params);
        if (member == L"Child" && result) {
            result->vt = VT_DISPATCH;
            // The new child starts with one reference, which passes to the caller along with the
            // result.
            result->pdispVal = new TTestObject;
            return S_OK;
        }
        if (member == L"Array" && result) {
            // Three elements from index 0, holding 0.5, 1.5 and 2.5.
            SAFEARRAYBOUND bound{3, 0};
            result->vt = VT_ARRAY | VT_R8;
            result->parray = SafeArrayCreate(VT_R8, 1, &bound);
            for (LONG i = 0; i < 3; ++i) {
                double value = i + 0.5;
                SafeArrayPutElement(result->parray, &i, &value);
            }
            return S_OK;
        }
        if (member == L"Text" && result) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(L"Höhe");
            return S_OK;
        }
        // Fills in source and description, which the backend has to turn into an EOleException and
        // then free.
        if (member == L"Fail") {
            info->bstrSource = SysAllocString(L"TestCAD");
            info->bstrDescription = SysAllocString(L"Key not found");
            info->scode = E_INVALIDARG;
            return DISP_E_EXCEPTION;
        }
        // Gives exception info without any text, so the error message has to come from the
        // system's text for the scode.
        if (member == L"FailWithoutText") {
            info->scode = DISP_E_OVERFLOW;
            return DISP_E_EXCEPTION;
        }
        // Comes back as the bare HRESULT, with no exception info.
        if (member == L"Mismatch")
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }

private:
    static constexpr const wchar_t *Members[] = {L"Record",          L"Swap",     L"Child",
                                                 L"Array",           L"Text",     L"Fail",
                                                 L"FailWithoutText", L"Mismatch", L"Busy"};

    void Record(WORD flags, const DISPPARAMS &params) {
        Last = TArrival{};
        Last.Flags = flags;
        Last.Named.assign(params.rgdispidNamedArgs, params.rgdispidNamedArgs + params.cNamedArgs);
        // rgvarg holds the arguments last to first, so walking it downwards records them first to
        // first.
        for (UINT i = params.cArgs; i-- > 0;) {
            const VARIANT &arg = params.rgvarg[i];
            Last.Types.push_back(arg.vt);
            // The test looks through a by-reference variant, so the inner value's type, bounds and
            // text are what get recorded.
            const VARIANT *value = arg.vt == (VT_BYREF | VT_VARIANT) ? arg.pvarVal : &arg;
            Last.Inner.push_back(value != &arg ? value->vt : static_cast<VARTYPE>(VT_EMPTY));
            // Only the bounds of the first dimension are read.
            if (value->vt & VT_ARRAY) {
                LONG lower = 0, upper = 0;
                SafeArrayGetLBound(value->parray, 1, &lower);
                SafeArrayGetUBound(value->parray, 1, &upper);
                Last.Bounds.emplace_back(lower, upper);
            }
            if (value->vt == VT_BSTR)
                Last.Texts.push_back(value->bstrVal);
            if (value->vt == (VT_BYREF | VT_BSTR))
                Last.Texts.push_back(*value->pbstrVal);
        }
    }

    // Writes new values into by-reference arguments, as the callee of an in/out argument may.
    static HRESULT Swap(DISPPARAMS &params) {
        for (UINT i = 0; i < params.cArgs; ++i) {
            VARIANT &arg = params.rgvarg[i];
            if (arg.vt == (VT_BYREF | VT_BSTR)) {
                // The old string is freed before the new one is written, so the caller receives a
                // fresh BSTR that it must free.
                SysFreeString(*arg.pbstrVal);
                *arg.pbstrVal = SysAllocString(L"changed");
            } else if (arg.vt == (VT_BYREF | VT_VARIANT)) {
                // Clearing the referenced variant frees what it held, such as the array or string
                // the caller passed.
                VariantClear(arg.pvarVal);
                arg.pvarVal->vt = VT_I4;
                arg.pvarVal->lVal = 42;
            }
        }
        return S_OK;
    }

    // The creator owns the first reference.
    ULONG FRefs = 1;
};

class ComBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // FObject keeps the creator's reference, which TearDown releases.
        FObject = new TTestObject;
        // A strong registration gives the running object table a reference of its own, so Refs()
        // is read after it and used as the baseline.
        ASSERT_EQ(RegisterActiveObject(FObject, TestClsid, ACTIVEOBJECT_STRONG, &FCookie), S_OK);
        FRefsBefore = FObject->Refs();
        FLiveBefore = LiveObjects;
    }
    void TearDown() override {
        // Undoing the registration, releasing the object and restoring the default retry limit and
        // busy wait keep one test's settings from carrying into the next.
        RevokeActiveObject(FCookie, nullptr);
        FObject->Release();
        com::SetRetryLimit(std::chrono::seconds(10));
        SetBusyWait(nullptr);
    }
    // Looks the object up by ProgID in the running object table, as a client attaching to a
    // running CAD program does.
    DispatchPtr Attach() { return GetActiveObject(TestProgId16); }

    TTestObject *FObject = nullptr;
    DWORD FCookie = 0;
    ULONG FRefsBefore = 0;
    int FLiveBefore = 0;
};

TEST_F(ComBackend, CallKindsBecomeTheirDispatchFlags) {
    const DispatchPtr object = Attach();
    struct {
        CallKind Kind;
        WORD Flags;
        std::vector<DISPID> Named;
    } const cases[] = {
        {CallKind::Get, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}},
        {CallKind::Method, DISPATCH_METHOD, {}},
        {CallKind::Put, DISPATCH_PROPERTYPUT, {DISPID_PROPERTYPUT}},
    };
    // Get goes out as method and property get together; a put carries the single named argument
    // DISPID_PROPERTYPUT.
    for (const auto &c : cases) {
        std::vector<Variant> args{Variant::I4(1)};
        object->Invoke("record", c.Kind, args); // names match without regard to case
        EXPECT_EQ(FObject->Last.Flags, c.Flags);
        EXPECT_EQ(FObject->Last.Named, c.Named);
    }
}

TEST_F(ComBackend, ArgumentsCrossAsTheirExactTypesInOrder) {
    const DispatchPtr object = Attach();
    std::u16string text = u"12";
    Variant point = Variant::ArrayR8({5000, 1000, 12.345});
    // One argument for each value type, with the two by-reference ones last; the expected types
    // below follow the same order.
    std::vector<Variant> args{Variant::Bool(true),        Variant::I1(2),
                              Variant::I4(186),           Variant::R8(0.25),
                              Variant::BStr(u"ROMANS"),   Variant::RefBStr(&text),
                              Variant::RefVariant(&point)};
    Call(object, "Record", args);
    const TArrival &last = FObject->Last;
    const std::vector<VARTYPE> types{
        VT_BOOL, VT_I1, VT_I4, VT_R8, VT_BSTR, VT_BYREF | VT_BSTR, VT_BYREF | VT_VARIANT};
    EXPECT_EQ(last.Types, types);
    // The last argument is the by-reference variant holding the three-element array, hence the
    // single bounds pair {0, 2}.
    EXPECT_EQ(last.Inner.back(), VT_ARRAY | VT_R8);
    EXPECT_EQ(last.Bounds, (std::vector<std::pair<LONG, LONG>>{{0, 2}}));
    // The plain BSTR, then the string behind the by-reference BSTR, in argument order.
    EXPECT_EQ(last.Texts, (std::vector<std::wstring>{L"ROMANS", L"12"}));
}

TEST_F(ComBackend, ByReferenceArgumentsTakeWhatTheCalleeWrote) {
    const DispatchPtr object = Attach();
    std::u16string text = u"12";
    Variant value = Variant::BStr(u"Layer 1");
    std::vector<Variant> args{Variant::RefBStr(&text), Variant::RefVariant(&value)};
    // Swap overwrites both referenced values, and the backend has to copy them back into text and
    // value after the call.
    Call(object, "Swap", args);
    EXPECT_EQ(text, u"changed");
    EXPECT_EQ(value.Type(), VarType::I4);
    EXPECT_EQ(value.AsInt(), 42);
}

TEST_F(ComBackend, ResultsComeBackAsTheLayersValues) {
    const DispatchPtr object = Attach();
    EXPECT_EQ(Get(object, "Array").AsArray(), (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(Get(object, "Text").AsString(), u"Höhe");
    const DispatchPtr child = Get(object, "Child").AsObject();
    ASSERT_TRUE(child);
    // The child stays alive while its pointer is held, so there is one more object than before.
    EXPECT_EQ(LiveObjects, FLiveBefore + 1);
    Put(child, "Record", Variant::I1(0)); // a returned object takes calls of its own
}

TEST_F(ComBackend, FailuresCarryTheCalleesDescriptionOrTheSystemsText) {
    const DispatchPtr object = Attach();
    try {
        Get(object, "Fail");
        ADD_FAILURE() << "no error";
    } catch (const EOleException &e) {
        EXPECT_STREQ(e.what(), "Key not found");
        EXPECT_EQ(e.Source(), "TestCAD");
        EXPECT_EQ(e.SCode(), static_cast<std::int32_t>(E_INVALIDARG));
    }
    struct {
        const char *Member;
        HRESULT Code;
    } const sysErrors[] = {
        {"FailWithoutText", DISP_E_OVERFLOW},
        {"Mismatch", DISP_E_TYPEMISMATCH},
        {"NoSuchMember", DISP_E_UNKNOWNNAME},
    };
    for (const auto &c : sysErrors) {
        try {
            Get(object, c.Member);
            ADD_FAILURE() << c.Member << ": no error";
        } catch (const EOleSysError &e) {
            EXPECT_EQ(e.Code(), static_cast<std::int32_t>(c.Code)) << c.Member;
            // When the callee gives no description, the message is the system's text for the code,
            // and that text must not be empty.
            EXPECT_EQ(e.what(), com::ErrorText(c.Code)) << c.Member;
            EXPECT_FALSE(std::string(e.what()).empty()) << c.Member;
        }
    }
}

TEST_F(ComBackend, LookupFailuresAreTheSystemsErrors) {
    try {
        // An unregistered ProgID already fails when its CLSID is looked up, before any object is
        // sought.
        GetActiveObject(u"Alturo.NotRegistered");
        ADD_FAILURE() << "no error";
    } catch (const EOleSysError &e) {
        EXPECT_EQ(e.Code(), static_cast<std::int32_t>(CO_E_CLASSSTRING));
        EXPECT_STREQ(e.what(), "Invalid class string");
    }
    try {
        CreateOleObject(u"Alturo.NotRegistered");
        ADD_FAILURE() << "no error";
    } catch (const EOleSysError &e) {
        EXPECT_EQ(e.Code(), static_cast<std::int32_t>(CO_E_CLASSSTRING));
    }
    // After revoking, the class is still in the registry, so the lookup now fails at the running
    // object table.
    RevokeActiveObject(FCookie, nullptr);
    FCookie = 0;
    try {
        Attach();
        ADD_FAILURE() << "no error";
    } catch (const EOleSysError &e) {
        EXPECT_EQ(e.Code(), static_cast<std::int32_t>(MK_E_UNAVAILABLE));
    }
}

TEST_F(ComBackend, RejectedCallsAreRetriedWithinTheLimit) {
    const DispatchPtr object = Attach();
    FObject->BusyAnswers = 3;
    // Three rejections fit inside the default limit, so the fourth try succeeds.
    EXPECT_NO_THROW(Get(object, "Busy"));
    EXPECT_EQ(FObject->BusyCalls, 4);

    // With a short limit and an object that never stops rejecting, the backend has to give up and
    // report the rejection itself.
    com::SetRetryLimit(std::chrono::milliseconds(300));
    FObject->BusyAnswers = 1'000'000;
    FObject->BusyCalls = 0;
    try {
        Get(object, "Busy");
        ADD_FAILURE() << "no error";
    } catch (const EOleSysError &e) {
        EXPECT_EQ(e.Code(), static_cast<std::int32_t>(RPC_E_CALL_REJECTED));
        EXPECT_EQ(e.what(), com::ErrorText(RPC_E_CALL_REJECTED));
    }
    // It tried more than once, but stopped long before the object would have let the call through.
    EXPECT_GT(FObject->BusyCalls, 1);
    EXPECT_LT(FObject->BusyCalls, 1'000'000);
}

// The window keeps answering while the CAD program is busy: every pause between tries is the
// application's wait, not a sleep of the thread.
TEST_F(ComBackend, PausesBetweenRejectedCallsAreTheApplicationsWait) {
    const DispatchPtr object = Attach();
    std::vector<std::chrono::milliseconds> waits;
    // The backend hands each pause it wants to this hook instead of waiting it out.
    SetBusyWait([&](std::chrono::milliseconds wait) { waits.push_back(wait); });
    FObject->BusyAnswers = 3;
    EXPECT_NO_THROW(Get(object, "Busy"));
    // Three rejections give three pauses of 100 ms each.
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(100)));
}

TEST_F(ComBackend, EveryStringArrayAndReferenceIsReleased) {
    DispatchPtr object = Attach();
    // Only the calls are watched: the running object table keeps allocations of its own.
    TAllocationSpy spy;
    // Registered only after Attach, so the lookup's own allocations stay outside the count.
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);
    {
        // The scope ends before the count is read, so the test's own strings and variants are
        // freed by then.
        std::u16string text = u"12";
        Variant point = Variant::ArrayR8({1, 2, 3});
        Variant layer = Variant::BStr(u"Points");
        std::vector<Variant> args{Variant::BStr(u"ROMANS"), Variant::RefBStr(&text),
                                  Variant::RefVariant(&point), Variant::RefVariant(&layer)};
        Call(object, "Record", args, CallKind::Put);
        Call(object, "Swap", args);
        Get(object, "Array");
        Get(object, "Text");
        // The child is released as soon as the temporary pointer goes; the LiveObjects check below
        // confirms it.
        Put(Get(object, "Child").AsObject(), "Record", Variant::BStr(u"x"));
        EXPECT_THROW(Get(object, "Fail"), EOleException);
        EXPECT_THROW(Get(object, "NoSuchMember"), EOleSysError);
    }
    EXPECT_EQ(spy.Live(), 0u) << "task allocator blocks left behind";
    EXPECT_EQ(CoRevokeMallocSpy(), S_OK);
    // Dropping the last client pointer must bring the object's references back to the baseline
    // taken in SetUp.
    object.reset();
    EXPECT_EQ(FObject->Refs(), FRefsBefore);
    EXPECT_EQ(LiveObjects, FLiveBefore);
}

// The test's class, known to CLSIDFromProgID through the class registry.
bool RegisterTestClass() {
    // A braced GUID takes 38 characters plus the terminator, so 40 is enough.
    wchar_t clsid[40];
    StringFromGUID2(TestClsid, clsid, 40);
    const std::wstring key = std::wstring(TestProgId) + L"\\CLSID";
    // Writes the CLSID as the default value of HKEY_CLASSES_ROOT\<ProgID>\CLSID; the size is in
    // bytes and includes the terminating null.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, clsid,
                           static_cast<DWORD>((wcslen(clsid) + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Keeps OLE initialized for the whole run, because the registry lookup and every test need it.
    TOleInitializer ole;
    // Without the registration no test can find the class, so the run stops with 1.
    if (!RegisterTestClass()) {
        std::fprintf(stderr, "cannot register the test class\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
