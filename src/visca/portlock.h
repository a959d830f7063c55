#pragma once

#include <cstdint>

// UUCP lock files ("LCK..ttyUSB0" holding the owner's PID), the convention by which serial
// programs on Linux keep out of each other's ports; flock and TIOCEXCL only stop openers that
// use them too.
//
// The lock directory is $VELL_LOCK_DIR when that is set, else /run/lock, else /var/lock. A lock
// is named after the base name of the device's resolved path, so every link to a port shares it.

// 0 when this process now holds the port's lock, or when the lock directory cannot be written (a
// user outside the lock group: logged once per directory, and the port goes without a lock file).
// 255, logged with the holder, when a live process holds it; *holder is then its PID, or 0 when
// the lock file names none. A lock left by a process that is gone is removed and taken.
uint32_t portLockTake(const char* devicePath, int32_t* holder);

// The PID of the live process whose lock file holds the port, or 0 when none does.
int32_t portLockHolder(const char* devicePath);

// Removes the port's lock file if this process holds it.
void portLockRelease(const char* devicePath);
