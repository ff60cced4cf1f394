/*
 * Numbers objects in order of first appearance in a trace and writes lines to the sink until Stop.
 */
#include "TraceLog.h"

#include <ostream>

namespace automation {

std::string TTraceLog::NameOf(const DispatchPtr &object) {
    if (!object)
        return "nothing";
    auto [entry, added] = FNumbers.try_emplace(object.get(), TNumbered{object, FNextNumber});
    if (added) {
        ++FNextNumber;
    } else if (entry->second.Object.expired()) {
        entry->second = TNumbered{object, FNextNumber++};
    }
    return object->KindName() + "#" + std::to_string(entry->second.Number);
}

void TTraceLog::Write(const std::string &line) {
    if (FSink)
        *FSink << line << '\n';
}

} // namespace automation
