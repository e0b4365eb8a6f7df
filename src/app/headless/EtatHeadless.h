#pragma once

#include "headless/EvenementHeadless.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The state of one headless turn, as its card shows it and missions follow it.
enum class EtatHeadless { lancee, travaille, attendPermission, rend, finieSucces, finieEchec, interrompue };

QString toRaw(EtatHeadless etat);
std::optional<EtatHeadless> etatHeadlessFromRaw(QStringView brut);

namespace EtatsHeadless {
const QList<EtatHeadless> &tous();
// The French label, through the catalogue.
QString libelle(EtatHeadless etat);
QString libelleFrancais(EtatHeadless etat);
// Not yet at one of the three ends.
bool enVol(EtatHeadless etat);
} // namespace EtatsHeadless

// A move the table does not allow; callers keep the current state.
struct TransitionHeadlessIllegale {
    EtatHeadless depuis;
    EtatHeadless vers;
    QString description() const;
    bool operator==(const TransitionHeadlessIllegale &) const = default;
};

// The one table by which the runner, the permission mailbox and the card move a turn.
namespace MachineHeadless {
// Listed in the table; a state with itself is not.
bool autorisee(EtatHeadless depuis, EtatHeadless vers);
// The state an event asks for, if any.
std::optional<EtatHeadless> cible(const EvenementHeadless &evenement);
// The guarded move: the target, or the current state when the table refuses it.
EtatHeadless suivant(EtatHeadless courant, const EvenementHeadless &evenement);
} // namespace MachineHeadless

// A turn's state and the figures folded from its events.
struct SuiviHeadless {
    EtatHeadless etat = EtatHeadless::lancee;
    std::optional<QString> sessionId;
    QString modele;
    double coutUSD = 0;
    qint64 dureeMs = 0;
    qint64 tours = 0;
    qint64 refus = 0;
    QString texte;
    QStringList outils;

    // Fields first (they stand even when the state move is refused), then the state;
    // whether the move was accepted.
    bool appliquer(const EvenementHeadless &evenement);
    bool operator==(const SuiviHeadless &) const = default;
};
