#pragma once

#include "campaigns/BenchVecu.h"
#include "mcp/CockpitMCP.h"

class AppState;

// Where the cockpit hands the bench what went wrong: each point dates the entry, trims its
// phrase and records nothing for a blank phrase or a state without a bench.
namespace BenchVecuPoints {

void noter(AppState &app, BenchVecuEntry entree);

// A refused green light or a failed call from the MCP side: the verifier's, args sanitised.
void depuisMCP(AppState &app, const CockpitMCP::GesteBench &geste);

} // namespace BenchVecuPoints
