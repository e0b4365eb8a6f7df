#include "integrations/Appeau.h"

#include "brains/HTTPCerveau.h"
#include "integrations/ReglageAppeau.h"
#include "integrations/RelaisAppeau.h"
#include "kit/voice/AnnonceVoix.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"

#include <QNetworkReply>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

bool traceDemandee()
{
    static const bool trace = QProcessEnvironment::systemEnvironment().value(QStringLiteral("APPEAU_TRACE")) == u"1";
    return trace;
}

// Sent and forgotten: no retry, no queue, nothing said to the user.
QNetworkReply *envoyer(const AppeauPush::Requete &r)
{
    if (HTTPCerveau::refuseeSousTest(r.requete.url()))
        return nullptr;
    QNetworkReply *reponse = HTTPCerveau::reseau().post(r.requete, r.corps);
    QObject::connect(reponse, &QNetworkReply::finished, reponse, &QObject::deleteLater);
    return reponse;
}

// The night watch and a relay that is set up, or nothing goes to the phone.
std::optional<ReglageAppeau> relaisOuvert(AppState &app)
{
    if (!app.veilleuse())
        return std::nullopt;
    ReglageAppeau reglage = ReglageAppeau::courant();
    if (!reglage.pret())
        return std::nullopt;
    return reglage;
}

void pousserAuTelephone(AppState &app, const EvenementAppeau &evenement)
{
    if (!evenement.merite)
        return;
    const auto reglage = relaisOuvert(app);
    if (!reglage)
        return;
    std::optional<EtatAppeau> etat;
    if (evenement.etat)
        etat = *evenement.etat == EvenementAppeau::Etat::besoin ? EtatAppeau::besoin : EtatAppeau::fini;
    const AppelAppeau appel(evenement.titre, evenement.corps, evenement.session, evenement.hote, etat, evenement.urgence);
    if (!appel.complet())
        return;
    const auto requete = AppeauPush::requete(appel, *reglage);
    if (!requete)
        return;
    QNetworkReply *reponse = envoyer(*requete);
    if (!reponse || !traceDemandee())
        return;
    QObject::connect(reponse, &QNetworkReply::finished, reponse, [reponse] {
        const int statut = HTTPCerveau::statut(reponse).value_or(-1);
        const QString erreur = reponse->error() == QNetworkReply::NoError ? QString() : reponse->errorString();
        std::fputs(QStringLiteral("appeau: POST /notify → %1 %2\n").arg(statut).arg(erreur).toUtf8().constData(), stderr);
    });
}

} // namespace

namespace Appeau {

bool appelerLAppeau(AppState &app, const EvenementAppeau &evenement)
{
    if (app.headless || app.demoSeed)
        return false;
    bool dit = false;
    // An agent's own state (asking, finished) is said by the task announcements, which wait
    // for the voice to be free and group news; saying it here too would say it twice.
    if (evenement.merite && !evenement.etat) {
        const QString note = AnnonceVoix::evenement(evenement.titre, evenement.corps);
        if (!note.isEmpty())
            dit = app.posteTerminaux().crochets.annoncerAuHarlune(note);
    }
    pousserAuTelephone(app, evenement);
    return dit;
}

} // namespace Appeau

namespace RelaisAppeau {

void appelerAuTelephone(AppState &app, const QString &motif)
{
    if (app.headless || app.demoSeed)
        return;
    const auto reglage = relaisOuvert(app);
    if (!reglage)
        return;
    if (const auto requete = AppeauPush::requeteAppel(motif, *reglage))
        envoyer(*requete);
}

} // namespace RelaisAppeau
