// What the test COM server is asked to do, read from a small key=value file so that the proof
// can change it between runs while the registry keeps one command line.
#pragma once

#include <string>

struct TServerOptions {
    std::string LogPath; // log=   one line per call that arrives
    std::string DxfPath; // dxf=   the drawing is saved there when the server ends
    // busy=K:N   after K member calls have been served, the next N are turned away as busy
    int BusyAfterCalls = 0;
    int BusyCalls = 0;
    // busy-reply=retrylater|rejected   how they are turned away. A busy CAD program on Windows
    // answers SERVERCALL_RETRYLATER, and the caller's message filter retries; Wine executes
    // such a call anyway, but passes SERVERCALL_REJECTED on as RPC_E_CALL_REJECTED.
    bool BusyRetryLater = false;
    std::string FailMember; // fail=Member:Description
    std::string FailDescription;
    int TimeoutSeconds = 120; // timeout=   the server ends by then whatever happens
    bool Embedding = false;   // started by COM rather than by hand
};

// Reads `path`; unknown keys are an error, so that a typo in the proof shows.
TServerOptions ReadServerOptions(const std::string &path);
