#pragma once

#include <cstddef>
#include <cstdint>

// A camera command read back from its wire bytes: which message it sets, with its values as
// viscaSet takes them.
struct DecodedSet {
    int id = -1;
    int val1 = -1;
    int val2 = -1;
};

// Reads a packet 8x ... FF that someone other than this program composed (an IP controller); false
// for a packet that is no command the message table knows, or whose values do not fit its form.
bool viscaCommandDecode(const uint8_t* packet, size_t length, DecodedSet* set);
