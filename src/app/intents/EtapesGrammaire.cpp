// The request road's steps for compound orders, the command grammar and the small intent model.
#include "orchestrator/RouteDemande.h"

#include "files/voix/VoixFichiers.h"
#include "hosts/HotesStore.h"
#include "intents/Intents.h"
#include "intents/TireurIntentions.h"
#include "intents/VoixADE.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"
#include "state/EntreeDemandes.h"
#include "voice/VoiceEngine.h"

namespace EtapesGrammaire {

// Compound orders: each order is a request of its own, in order, one after the other.
QCoro::Task<bool> consignes(Orchestrator &o, const Demande &d)
{
    if (!o.voix)
        co_return false;
    const QStringList sessions = o.voix->sessionsConnues();
    const QStringList scenes = o.voix->scenesConnues();
    const QStringList liste = Intents::decouperConsignes(d.texte, d.unPourUn, sessions, scenes);
    if (liste.isEmpty())
        co_return false;
    if (liste.size() > 1)
        o.etat().addHistory(QStringLiteral("•"), Lf(QStringLiteral("%lld consignes, dans l'ordre."), qint64(liste.size())));
    const auto vivant = o.vivant();
    const bool avant = std::exchange(o.dansUnePhrase, true);
    for (const QString &consigne : liste) {
        co_await o.handle(consigne);
        if (!*vivant)
            co_return true;
    }
    o.dansUnePhrase = avant;
    co_return true;
}

// The command grammar.
bool grammaire(Orchestrator &o, const Demande &d)
{
    if (!o.voix)
        return false;
    AppState &app = o.etat();
    const auto intent = Intents::ade(d.texte, o.voix->sessionsConnues(), o.voix->scenesConnues(), app.hotes().noms(),
                                     VoixFichiers::fichiersAuRegardNoms(app));
    if (!intent)
        return false;
    const InstantaneVocal avant = o.voix->instantaneVocal();
    o.voix->executerIntentADEBrut(*intent);
    o.voix->signalerCausalite(*intent, avant);
    return true;
}

// The small language model of the intents, when it is switched on.
QCoro::Task<bool> moteurIntentions(Orchestrator &o, const Demande &d)
{
    if (!o.voix || !o.porte || !ReglageMoteurIntentions::actif())
        co_return false;
    AppState &app = o.etat();
    const auto vivant = o.vivant();
    const auto *voixEngine = dynamic_cast<const VoiceEngine *>(&app.parole());
    const AdresseVoix adresse = voixEngine && voixEngine->enConversation() ? AdresseVoix::microOuvert
                                                                            : AdresseVoix::pressionTouche;
    // A newer request drops this one's answer, as it drops the spoken one.
    auto abandon = std::make_shared<bool>(false);
    app.entree().annulation = [abandon] { *abandon = true; };
    const auto verdict = co_await TireurIntentions::traduire(app, d.texte, adresse);
    if (!*vivant || *abandon)
        co_return true;
    co_return verdict && TireurIntentions::executer(app, *o.porte, *o.voix, *verdict, adresse);
}

} // namespace EtapesGrammaire
