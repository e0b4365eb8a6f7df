#pragma once

#include "kit/temps/Horloge.h"

#include <memory>

// Wall time run k times slower (1 ≤ k ≤ 100): a test that drives the real cockpit by hand then
// has margins of seconds around an effect's tenths of a second. Nothing when the environment
// variable named holds no such number.
std::unique_ptr<Horloge> horlogeRalentieSelon(const char *variable);
// That k, or 1.
double facteurRalenti(const char *variable);
