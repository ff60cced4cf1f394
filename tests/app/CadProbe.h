// Stands between the writer and whatever answers for "AutoCad.Application": counts the calls
// that succeeded by member, can make one member fail a number of times, and lets a test act in
// the middle of a run. Every run gets a new drawing, as no instance is reported running.
#pragma once

#include "automation/Dispatch.h"
#include "automation/OleAuto.h"
#include "automation/OleError.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct TCadProbe {
    std::map<std::string, int> Calls; // by member name in lower case
    std::string FailMember;           // lower case
    int Failures = 0;
    std::function<void(const std::string &member)> OnCall;

    int Count(const std::string &member) const {
        const auto it = Calls.find(member);
        return it == Calls.end() ? 0 : it->second;
    }
};

class TProbeObject : public automation::IDispatchObject {
public:
    TProbeObject(automation::DispatchPtr inner, std::shared_ptr<TCadProbe> probe)
        : FInner(std::move(inner)), FProbe(std::move(probe)) {}

    std::string KindName() const override { return FInner->KindName(); }

    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<automation::Variant> args) override {
        std::string name(member);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == FProbe->FailMember && FProbe->Failures > 0) {
            --FProbe->Failures;
            throw automation::EOleException("Key not found");
        }
        automation::Variant result = FInner->Invoke(member, kind, args);
        ++FProbe->Calls[name];
        if (FProbe->OnCall)
            FProbe->OnCall(name);
        if (!result.IsByRef() && result.Type() == automation::VarType::Dispatch &&
            result.AsObject())
            return automation::Variant::Object(
                std::make_shared<TProbeObject>(result.AsObject(), FProbe));
        return result;
    }

private:
    automation::DispatchPtr FInner;
    std::shared_ptr<TCadProbe> FProbe;
};

class TProbeProvider : public automation::IObjectProvider {
public:
    std::shared_ptr<TCadProbe> Probe = std::make_shared<TCadProbe>();
    int Created = 0;

    automation::DispatchPtr GetActiveObject(std::u16string_view) override {
        throw automation::EOleSysError(automation::MK_E_UNAVAILABLE);
    }
    automation::DispatchPtr CreateOleObject(std::u16string_view progId) override {
        ++Created;
        return std::make_shared<TProbeObject>(automation::BuiltinProvider().CreateOleObject(progId),
                                              Probe);
    }
};
