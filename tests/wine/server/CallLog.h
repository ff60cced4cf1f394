// The test COM server's record of what arrives: one tab-separated line per event, written at
// once, so that the proof can read it even when the server is stopped.
#pragma once

#include <fstream>
#include <mutex>
#include <string>

class TCallLog {
public:
    void Open(const std::string &path);
    void Write(const std::string &line);

private:
    std::mutex FLock;
    std::ofstream FOut;
};

TCallLog &CallLog();
