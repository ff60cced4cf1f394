// The built-in object provider: a class registry and a running object table in this process.
#include "OleAuto.h"
#include "OleError.h"

#include <map>

namespace automation {

namespace {

// Programmatic identifiers are looked up without regard to case, as the registry does. They are
// ASCII by their rules, so folding ASCII letters is enough.
std::u16string KeyOf(std::u16string_view progId) {
    std::u16string key(progId);
    for (char16_t &c : key)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

class TBuiltinProvider : public IObjectProvider {
public:
    DispatchPtr GetActiveObject(std::u16string_view progId) override {
        const std::u16string key = KeyOf(progId);
        if (!FClasses.contains(key))
            throw EOleSysError(CO_E_CLASSSTRING);
        auto running = FRunning.find(key);
        if (running == FRunning.end())
            throw EOleSysError(MK_E_UNAVAILABLE);
        return running->second;
    }

    DispatchPtr CreateOleObject(std::u16string_view progId) override {
        auto entry = FClasses.find(KeyOf(progId));
        if (entry == FClasses.end())
            throw EOleSysError(CO_E_CLASSSTRING);
        // The factory is copied: creating an object may register or unregister classes.
        const ClassFactory factory = entry->second;
        DispatchPtr object = factory();
        if (!object)
            throw EOleSysError(E_FAIL_);
        return object;
    }

    void Register(std::u16string_view progId, ClassFactory factory) {
        FClasses[KeyOf(progId)] = std::move(factory);
    }
    void Unregister(std::u16string_view progId) {
        FClasses.erase(KeyOf(progId));
        FRunning.erase(KeyOf(progId));
    }
    void RegisterRunning(std::u16string_view progId, const DispatchPtr &object) {
        FRunning[KeyOf(progId)] = object;
    }
    void RevokeRunning(std::u16string_view progId) { FRunning.erase(KeyOf(progId)); }

private:
    std::map<std::u16string, ClassFactory> FClasses;
    // Strong references, as ACTIVEOBJECT_STRONG keeps a server alive: a running CAD program
    // stays until it is closed, not until its last client lets go.
    std::map<std::u16string, DispatchPtr> FRunning;
};

TBuiltinProvider &Builtin() {
    static TBuiltinProvider provider;
    return provider;
}

} // namespace

IObjectProvider &BuiltinProvider() {
    return Builtin();
}

void RegisterClass(std::u16string_view progId, ClassFactory factory) {
    Builtin().Register(progId, std::move(factory));
}

void UnregisterClass(std::u16string_view progId) {
    Builtin().Unregister(progId);
}

void RegisterActiveObject(std::u16string_view progId, const DispatchPtr &object) {
    Builtin().RegisterRunning(progId, object);
}

void RevokeActiveObject(std::u16string_view progId) {
    Builtin().RevokeRunning(progId);
}

} // namespace automation
