#pragma once

#include <QString>

// The values a camera takes for each message, so that input from outside the program (a command
// line, a script) is refused before it reaches a camera instead of being cut to the wire's bits.

// True when the message carries value `which` (1 or 2) and takes this value there; messages
// without values take anything, since nothing of it is sent.
bool viscaValueAccepted(int id, int which, int value);
// What value `which` of the message takes, as a text: "0 to 31424", "2 or 3", "0 to 5 or 127".
QString viscaValueRangeText(int id, int which);
