#include "hermes/LectureSSE.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "kit/hermes/FluxSSE.h"

namespace LectureSSE {

QCoro::Task<Resultat> lire(QNetworkReply *reponse, std::function<void(int)> surEntete,
                           std::function<void(const QString &)> surCharge, std::function<bool()> continuer)
{
    FluxSSE::Decoupeur decoupeur;
    std::optional<Issue> issue;
    auto traiter = [&](const QList<QString> &lignes) {
        for (const QString &ligne : lignes) {
            if (continuer && !continuer())
                return;
            if (ligne.size() > ligneMax) {
                issue = Issue::ligneTropLongue;
                return;
            }
            const FluxSSE::Ligne l = FluxSSE::lire(ligne);
            if (std::holds_alternative<FluxSSE::Fin>(l)) {
                issue = Issue::fin;
                return;
            }
            if (const auto *charge = std::get_if<FluxSSE::Charge>(&l))
                surCharge(charge->texte);
        }
    };
    bool enteteVue = false;
    while (!issue) {
        if (!enteteVue) {
            if (const auto code = HTTPCerveau::statut(reponse)) {
                enteteVue = true;
                if (surEntete)
                    surEntete(*code);
                if (*code > 299)
                    co_return Resultat{Issue::statut, *code};
            }
        }
        if (reponse->bytesAvailable() > 0) {
            traiter(decoupeur.ajouter(reponse->readAll()));
            if (!issue && decoupeur.enAttente() > ligneMax)
                issue = Issue::ligneTropLongue;
            continue;
        }
        if (reponse->isFinished() || (continuer && !continuer()))
            break;
        co_await AttenteReseau(reponse);
    }
    if (!issue && reponse->isFinished() && reponse->error() == QNetworkReply::NoError)
        traiter(decoupeur.terminer());
    co_return Resultat{issue.value_or(Issue::corpsTermine)};
}

} // namespace LectureSSE
