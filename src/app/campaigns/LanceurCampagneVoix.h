#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

struct RapportCampagne;
struct RealtimeProvider;

// Whether a voice campaign may be played at all.
namespace DecisionCampagne {
// No provider, a dialect other than the plan's, or the budget already spent: the reason.
std::optional<QString> refus(DialecteRealtime dialectePlan, const std::optional<RealtimeProvider> &provider,
                             double cumul, double plafond);
} // namespace DecisionCampagne

// Starts the voice campaign a launch asks for, plays it and writes what it found.
namespace LanceurCampagneVoix {

// Installs the runner the launch sequence starts on its own thread when WX_VOIX_CAMPAGNE names a plan.
void installer();

// Reads the plan, refuses or plays it over the provider's WebSocket, records the spend in the
// voice usage ledger and writes the reports. Gives the result line. Runs on the calling
// thread, which must have an event dispatcher (a QThread): the WebSocket lives there.
QString jouerReel(const QString &chemin, const QProcessEnvironment &env);

QString ligneRefus(const QString &fournisseur, const QString &raison);

// Writes the markdown report, the JSON Lines beside it and, when frames were captured, the
// "-trames.jsonl" file; each replaced atomically. Gives the markdown's path.
QString ecrireRapport(const RapportCampagne &rapport, const QProcessEnvironment &env);

} // namespace LanceurCampagneVoix
