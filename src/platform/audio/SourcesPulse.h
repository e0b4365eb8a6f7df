#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The inputs the PulseAudio server offers (or PipeWire's PulseAudio service), sinks' monitors
// included, which QtMultimedia leaves out of its list.
struct SourcePulse {
    QByteArray nom; // the server's name for it, which is also Qt's id for the inputs Qt lists
    QString description;
    int hz = 0;
    int canaux = 0;
    bool moniteur = false;
};

struct SourcesPulse {
    QByteArray defaut; // the default source's name; empty when the server has none
    QList<SourcePulse> sources;

    const SourcePulse *source(const QByteArray &nom) const;
};

// Asked on the caller's thread, a second at most; none when no server answers.
std::optional<SourcesPulse> sourcesPulse();
