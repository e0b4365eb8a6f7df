// The request road's step for the cargo hold.
#include "orchestrator/RouteDemande.h"

#include "hold/CargoIntent.h"
#include "hold/SouteCockpit.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace EtapesSoute {

// The cargo hold: a workbook, the hold itself, or a line of it. A chained request goes on.
bool soute(Orchestrator &o, const Demande &d)
{
    if (Orchestrator::splitFirstFollowup(d))
        return false;
    const CargoIntent soute = CargoIntent::classify(d.texte, d.plie);
    const auto *ligne = std::get_if<CargoIntent::Ligne>(&soute.cas);
    if (!std::holds_alternative<CargoIntent::MontreFichier>(soute.cas)
        && !std::holds_alternative<CargoIntent::ListeSoute>(soute.cas)
        && !(ligne && !Orchestrator::hasActionVerb(d)))
        return false;
    o.enqueue(AgentKind::Chercheur, QStringLiteral("→ Soute"),
              [&o, vivant = o.vivant(), soute, texte = d.texte]() -> QCoro::Task<void> {
                  AppState &app = o.etat();
                  app.setStatus(AgentKind::Chercheur, AgentStatus::Working);
                  app.log(AgentKind::Chercheur, QStringLiteral("⟳"), L(QStringLiteral("Lecture de la soute…")));
                  std::optional<SouteCockpit::Reponse> reponse;
                  if (const auto *fichier = std::get_if<CargoIntent::MontreFichier>(&soute.cas))
                      reponse = co_await app.soute().showClasseur(fichier->indice, texte);
                  else if (const auto *l = std::get_if<CargoIntent::Ligne>(&soute.cas))
                      reponse = co_await app.soute().runLigne(l->query, texte);
                  else
                      reponse = co_await app.soute().showSoute();
                  // A state torn down during the reading ends it too.
                  if (!*vivant)
                      co_return;
                  // The log ends on the answer, not on the reading that led to it.
                  if (reponse)
                      app.log(AgentKind::Chercheur, reponse->glyphe, reponse->texte);
                  app.setStatus(AgentKind::Chercheur, AgentStatus::Done);
              });
    return true;
}

} // namespace EtapesSoute
