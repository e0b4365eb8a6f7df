#pragma once

#include "kit/voice/DialecteRealtime.h"
#include "voice/AnnoncesTaches.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <optional>
#include <variant>

// One line of a scripted realtime-voice scenario.
namespace LigneScenario {
struct Dialecte {
    DialecteRealtime dialecte = DialecteRealtime::openai;
    bool operator==(const Dialecte &) const = default;
};
// One server frame, as the client receives it.
struct Serveur {
    QString texte;
    bool operator==(const Serveur &) const = default;
};
struct AttendreMs {
    double ms = 0;
    bool operator==(const AttendreMs &) const = default;
};
// A payload of this type has been sent by now, at any position.
struct AttendreEnvoi {
    QString type;
    bool operator==(const AttendreEnvoi &) const = default;
};
// The next sent payload, in sending order, has this type.
struct AttenduEnvoi {
    QString type;
    bool operator==(const AttenduEnvoi &) const = default;
};
struct Annonce {
    EvenementAnnonce evenement;
    bool operator==(const Annonce &autre) const;
};
// The cockpit's output for the tool call being answered.
struct OutilRepond {
    QString sortie;
    bool operator==(const OutilRepond &) const = default;
};
struct AttenduMetriques {
    QMap<QString, qint64> attendues;
    bool operator==(const AttenduMetriques &) const = default;
};
using Ligne = std::variant<Dialecte, Serveur, AttendreMs, AttendreEnvoi, AttenduEnvoi, Annonce, OutilRepond,
                           AttenduMetriques>;
} // namespace LigneScenario

// Reading of the scripted scenarios and plans shared by the voice harnesses.
namespace ScenarioVoix {

struct Lecture {
    QList<LigneScenario::Ligne> lignes;
    QStringList erreurs; // "ligne %d …", in file order
};

// The instant every scripted announcement carries, whatever the clock of the run.
QDateTime instantAnnonces();

// Cut at every line break (each of CR and LF counts), numbered from 1; blank and "#" pieces
// are skipped; every other piece must be one JSON object holding a known directive.
Lecture lire(const QString &texte);
// The first directive key present with a value of its kind; none when no key matches.
std::optional<LigneScenario::Ligne> directive(const QJsonObject &objet);

// An "annonce" object: "agent", "genre" ("besoin" exactly, else finished), "scene",
// "a_l_ecran" (a boolean, else true), "titre" and "resume" (trimmed; empty is none).
EvenementAnnonce evenement(const QJsonObject &annonce);

} // namespace ScenarioVoix
