#include "panes/valueconversions.h"
