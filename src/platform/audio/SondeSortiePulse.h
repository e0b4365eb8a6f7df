#pragma once

#include <QString>

#include <optional>

// What the sound server says of its default output (PulseAudio, or PipeWire through its
// PulseAudio service). Nothing when no server answers within a second.
struct SortieParDefaut {
    QString description;
    QString formFactor; // device.form_factor
    QString bus;        // device.bus
    QString classe;     // device.class; "sound" for real hardware
    bool operator==(const SortieParDefaut &) const = default;
};

std::optional<SortieParDefaut> sortieParDefaut();
