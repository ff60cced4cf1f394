// Platforms without COM: nothing to initialise, and the built-in provider serves every request.
#include "OleAuto.h"

namespace automation {

TOleInitializer::TOleInitializer() = default;
TOleInitializer::~TOleInitializer() = default;

IObjectProvider &DefaultProvider() {
    return BuiltinProvider();
}

} // namespace automation
