#pragma once

#include "background/Relais.h"
#include "background/RelaisDicte.h"
#include "missions/EtatMission.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

// The dictation of relays: « quand Merlin a fini, préviens-moi » and its cancel and list
// orders. Pure, apart from reading the call-sign roster.
namespace RelaisGrammaire {

// The relay the phrase dictates, or nothing so that the grammar's other rules can try it.
std::optional<RelaisDicte> parse(const QString &phrase, const QStringList &sessions);
// (condition, folded action, raw action).
std::optional<std::tuple<QString, QString, QString>> couper(const QString &phrase, const QString &plie,
                                                            qsizetype debutPlie);
// The last `motsDeQueue` words of the phrase, as written.
QString queueBrute(const QString &phrase, qsizetype motsDeQueue);
std::optional<ActionRelais> actionDicte(const QString &brut, const QString &plie, const QStringList &sessions = {});
// Nothing: no cancellation; "": every armed relay; "mission": the mission's relays;
// otherwise the one-word name of a terminal source.
std::optional<QString> annulation(const QString &phrase);
bool listage(const QString &phrase);

} // namespace RelaisGrammaire

// Computations over a list of relays.
namespace RelaisCalcul {
// The armed relays, oldest first (equal instants keep their order).
QList<Relais> armes(const QList<Relais> &relais);
// The ids of the armed relays on the source `nom` (case and accents aside); "mission", or a
// key ending with it, selects the mission relays.
QStringList pourSource(const QList<Relais> &relais, const QString &nom);
QString resume(const QList<Relais> &relais);
} // namespace RelaisCalcul

// Whether a source has finished or needs the user.
namespace RelaisJuge {
bool fini(const ObservationRelais &observation);
bool declenche(DeclencheurRelais declencheur, EtatMission mission);
} // namespace RelaisJuge
