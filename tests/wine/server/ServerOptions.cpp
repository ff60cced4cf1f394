/*
 * Parses the options file line by line: a trailing CR is dropped, blank lines and lines starting
 * with # are skipped, and each key=value line sets one field.
 */
#include "ServerOptions.h"

#include <fstream>
#include <stdexcept>

TServerOptions ReadServerOptions(const std::string &path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    TServerOptions options;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        const std::string key = line.substr(0, equals);
        // A line without '=' takes the whole line as key and an empty value.
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "log") {
            options.LogPath = value;
        } else if (key == "dxf") {
            options.DxfPath = value;
        } else if (key == "busy") {
            const auto colon = value.find(':');
            // busy=3:2 gives 3 and 2, while busy=3 leaves BusyCalls at 0; a value that is not a
            // number makes std::stoi throw.
            options.BusyAfterCalls = std::stoi(value.substr(0, colon));
            options.BusyCalls = colon == std::string::npos ? 0 : std::stoi(value.substr(colon + 1));
        } else if (key == "busy-reply") {
            // Any reply other than retrylater means rejected.
            options.BusyRetryLater = value == "retrylater";
        } else if (key == "fail") {
            const auto colon = value.find(':');
            options.FailMember = value.substr(0, colon);
            // fail=Update names Update with an empty description.
            options.FailDescription = colon == std::string::npos ? "" : value.substr(colon + 1);
        } else if (key == "timeout") {
            options.TimeoutSeconds = std::stoi(value);
        } else {
            throw std::runtime_error("unknown option " + key + " in " + path);
        }
    }
    return options;
}
