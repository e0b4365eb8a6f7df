#pragma once

#include <optional>

// Whether another program records from the sound server's default input right now (PulseAudio,
// or PipeWire through its PulseAudio service). This process's own streams do not count, so
// the answer holds while the cockpit listens too. Nothing when the server cannot be asked.
std::optional<bool> microPrisParAutrui();
