#pragma once

class StartupRig;

// Starts the rig's cameras and its window with the remote control on; the port it listens on, or
// 0 (said on standard error) when the window did not connect.
int remoteWindowStart(StartupRig& rig);
