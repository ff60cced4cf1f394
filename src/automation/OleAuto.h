// Finding and creating automation objects by programmatic identifier, as OLE does: the class
// registry maps identifiers (matched without regard to case) to factories, and the running
// object table holds instances that registered themselves. On Windows a COM backend provides
// the same functions over CLSIDFromProgID, GetActiveObject and CoCreateInstance.
#pragma once

#include "Dispatch.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace automation {

// Initialises the automation system for the calling thread (a single-threaded apartment on
// Windows) for the lifetime of the object.
class TOleInitializer {
public:
    TOleInitializer();
    ~TOleInitializer();
    TOleInitializer(const TOleInitializer &) = delete;
    TOleInitializer &operator=(const TOleInitializer &) = delete;
};

// The running object registered for the identifier's class. Throws EOleSysError:
// CO_E_CLASSSTRING when the identifier is not registered, MK_E_UNAVAILABLE when none runs.
DispatchPtr GetActiveObject(std::u16string_view progId);

// A new object of the identifier's class. Throws EOleSysError(CO_E_CLASSSTRING) when the
// identifier is not registered.
DispatchPtr CreateOleObject(std::u16string_view progId);

// Where GetActiveObject and CreateOleObject look. The built-in provider (class registry and
// running object table below) is the default on every platform but Windows, where the COM
// provider is; alturo-batch -o selects the built-in one everywhere.
class IObjectProvider {
public:
    virtual ~IObjectProvider() = default;
    virtual DispatchPtr GetActiveObject(std::u16string_view progId) = 0;
    virtual DispatchPtr CreateOleObject(std::u16string_view progId) = 0;
};
IObjectProvider &BuiltinProvider();
IObjectProvider &DefaultProvider();
void SetObjectProvider(IObjectProvider *provider); // nullptr restores the default

// The built-in provider's class registry and running object table.
using ClassFactory = std::function<DispatchPtr()>;
void RegisterClass(std::u16string_view progId, ClassFactory factory);
void UnregisterClass(std::u16string_view progId);
void RegisterActiveObject(std::u16string_view progId, const DispatchPtr &object);
void RevokeActiveObject(std::u16string_view progId);

// How a call that a busy automation server turned away waits before it is tried again. The
// thread sleeps unless a wait is set: an application sets one that keeps its windows painted and
// its Stop button working while the CAD program is busy. nullptr restores the sleep.
using BusyWait = std::function<void(std::chrono::milliseconds)>;
void SetBusyWait(BusyWait wait);
void WaitWhileBusy(std::chrono::milliseconds wait);

// While set, every object handed out by GetActiveObject and CreateOleObject is wrapped in a
// tracing proxy that writes one line per call to `sink` (and so does every object those
// calls return). Pass nullptr to stop tracing.
void SetCallTrace(std::ostream *sink);

} // namespace automation
