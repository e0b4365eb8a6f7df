#pragma once

// The clock lives in the kit, so the kit's timers are driven by the same fake clock in tests.
#include "kit/temps/Horloge.h"
