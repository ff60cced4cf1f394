// Windows only: the automation layer over COM. The provider finds and creates objects through
// the class registry and the running object table of the system; the objects it hands out call
// IDispatch. The layer's front (OleAuto) uses these on Windows.
#pragma once

#include "OleAuto.h"

#include <chrono>

namespace automation::com {

IObjectProvider &ComProvider();

// COM for the calling thread as a single-threaded apartment, with a message filter that
// retries calls a busy server rejects. Pairs like CoInitializeEx and CoUninitialize.
void Initialize();
void Uninitialize();

// How long a rejected call is retried before it fails with RPC_E_CALL_REJECTED.
void SetRetryLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds RetryLimit();

} // namespace automation::com
