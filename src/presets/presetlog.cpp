/*
 * Defines the presets' logging category; info and above show by default.
 */
#include "presets/presetlog.h"

Q_LOGGING_CATEGORY(lcPresets, "vell.presets", QtInfoMsg)
