// The shared state of one automation trace: where the lines go and the number each object got,
// so that the same object keeps its number in every line.
#pragma once

#include "Dispatch.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>

namespace automation {

class TTraceLog {
public:
    explicit TTraceLog(std::ostream &sink) : FSink(&sink) {}

    // Ends the trace: the proxies that remain forward their calls without writing.
    void Stop() { FSink = nullptr; }
    bool Active() const { return FSink != nullptr; }

    // "Document#2": the object's kind and its number in this trace.
    std::string NameOf(const DispatchPtr &object);
    void Write(const std::string &line);

private:
    struct TNumbered {
        std::weak_ptr<IDispatchObject> Object; // tells a new object at a reused address apart
        int Number;
    };
    std::ostream *FSink;
    std::unordered_map<const IDispatchObject *, TNumbered> FNumbers;
    int FNextNumber = 1;
};

} // namespace automation
