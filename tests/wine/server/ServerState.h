// What the whole test COM server shares: its options, how many outside connections its objects
// have, and the busy spell it plays.
#pragma once

#include "ServerOptions.h"

#include <atomic>

struct TServerState {
    TServerOptions Options;
    std::atomic<long> Connections{0}; // external connections to all objects together
    std::atomic<bool> ClientSeen{false};
    std::atomic<int> RejectsLeft{0};
    std::atomic<int> Calls{0}; // member calls served
};

TServerState &ServerState();
