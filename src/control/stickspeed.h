#pragma once

// The ePTZ window's speed, in position units per poll, for a stick deflection of -1.0 to 1.0 along
// one direction; beyond 1.0 counts as 1.0.
double stickSpeed(double deflection, bool horizontal);
