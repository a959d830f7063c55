/*
 * Defines the control code's logging category, with debug messages off unless enabled.
 */
#include "control/controllog.h"

Q_LOGGING_CATEGORY(lcControl, "vell.control", QtInfoMsg)
