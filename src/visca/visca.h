#pragma once

// The whole camera link: serial port, packet exchange, commands and inquiries, log hook.

#include "visca/serialport.h"
#include "visca/viscacommands.h"
#include "visca/viscainquiries.h"
#include "visca/viscalog.h"
#include "visca/viscapacket.h"
