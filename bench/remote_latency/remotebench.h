#pragma once

#include <string>

class StartupRig;

// Starts the rig's cameras and its window with the remote control on; the port it listens on, or
// 0 (said on standard error) when the window did not connect.
int remoteWindowStart(StartupRig& rig);

// One HTTP request (method "POST", "PUT", ...) on a connection of its own, closed after the
// answer: its status, 0 without one.
int httpSend(int port, const std::string& method, const std::string& path, const std::string& body);
inline int httpPost(int port, const std::string& path, const std::string& body) {
    return httpSend(port, "POST", path, body);
}
