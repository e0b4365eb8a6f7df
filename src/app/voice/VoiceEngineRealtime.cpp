// The voice engine's realtime road: a push-to-talk turn or the long conversation with a
// provider, its tool calls, its audio, its cost and its journal.

#include "voice/EtatRealtime.h"

#include "kit/voice/ComptesRendusHarlune.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/InactiviteConversation.h"
#include "kit/voice/IntentionHarlune.h"
#include "kit/voice/MondeFrais.h"
#include "kit/voice/PhraseDeSommeil.h"
#include "kit/voice/RealtimeAudio.h"
#include "kit/voice/RealtimeCost.h"
#include "kit/voice/RealtimeFrame.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/ReconnexionRealtime.h"
#include "kit/voice/TarifRealtime.h"
#include "platform/audio/Reechantillonneur.h"
#include "platform/audio/ServeurSon.h"
#include "shell/Traduction.h"
#include "voice/PCMStreamPlayer.h"
#include "voicecost/AjoutLigne.h"
#include "voicecost/CoutVoixDuJour.h"
#include "voicecost/RegistreVoixUsage.h"

#include <QJsonDocument>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace {

double secondesEntre(const QDateTime &de, const QDateTime &a) { return double(de.msecsTo(a)) / 1000.0; }

// What the session has spent so far: its time when priced by the minute, else its metered turns.
double coutEnCours(const PrixRealtime &prix, const MetriquesVoix &metriques, double secondes)
{
    if (prix.usdParMinute)
        return *prix.usdParMinute * std::max(secondes, 0.0) / 60.0;
    return std::max(metriques.usd, 0.0);
}

// What a call gets while a note, not the operator, started the response: acting on an agent
// needs the operator's own words.
QString refusSansOperateur()
{
    return QStringLiteral("Refusé : cette réponse vient d'une annonce, pas de l'opérateur — demande-lui son accord "
                          "avant d'agir.");
}

} // namespace

template <typename F> void VoiceEngine::surLeFilPrincipal(int generation, F &&action)
{
    QPointer<VoiceEngine> moi(this);
    QMetaObject::invokeMethod(
        this,
        [moi, generation, a = std::forward<F>(action)]() mutable {
            if (moi && moi->rt_->generation == generation)
                a();
        },
        Qt::QueuedConnection);
}

bool VoiceEngine::realtimeActive() const { return rt_->active; }
bool VoiceEngine::appelRealtimeEnAttente() const { return rt_->pendingCallID.has_value(); }
bool VoiceEngine::conversationLongue() const { return rt_->longue; }
bool VoiceEngine::usingRealtime() const { return rt_->usingRealtime; }
const MetriquesVoix &VoiceEngine::metriquesVoix() const { return rt_->metriques; }
bool VoiceEngine::voixBudgetDepasse() const { return rt_->budgetDepasse; }

void VoiceEngine::realtimeSummary(const QString &texte)
{
    if (onRealtimeSummary)
        onRealtimeSummary(texte);
}

DialecteRealtime VoiceEngine::dialecteCourant() const { return rt_->dialecte; }

// ---- Handlers --------------------------------------------------------------------------------

RealtimeClientHandlers VoiceEngine::handlersRealtime(int g)
{
    RealtimeClientHandlers h;
    h.onReady = [this, g] { surLeFilPrincipal(g, [this] { realtimePret(); }); };
    h.onToolCall = [this, g](const QString &nom, const QString &args, const QString &id) {
        surLeFilPrincipal(g, [this, nom, args, id] {
            if (!rt_->active)
                return;
            rt_->reponseServeurEnVol = true;
            if (const auto appel = rt_->file.enfiler({nom, args, id}))
                executerAppelRealtime(appel->name, appel->argsJSON, appel->callID);
        });
    };
    h.onAudioDelta = [this, g](const QByteArray &pcm) { surLeFilPrincipal(g, [this, pcm] { realtimeAudio(pcm); }); };
    h.onDone = [this, g] { surLeFilPrincipal(g, [this] { realtimeResponseDone(); }); };
    h.onError = [this, g](const QString &m) { surLeFilPrincipal(g, [this, m] { handleRealtimeError(m); }); };
    h.onUsage = [this, g](const TourRealtime &t) {
        surLeFilPrincipal(g, [this, t] {
            if (rt_->longue)
                rt_->usage.ajouter(t);
        });
    };
    h.onItemCree = [this, g](const QString &id) {
        surLeFilPrincipal(g, [this, id] {
            if (!rt_->longue)
                return;
            rt_->items << id;
            rt_->dernierProgres = deps_.horloge->maintenant();
        });
    };
    h.onTranscriptionEntree = [this, g](const QString &t) {
        surLeFilPrincipal(g, [this, t] {
            if (!rt_->longue)
                return;
            if (!t.trimmed().isEmpty()) {
                rt_->reponseDeNote = false;
                setPartial(t);
            }
            if (PhraseDeSommeil::correspond(t))
                terminerConversation(L("phrase de sommeil"));
        });
    };
    h.onEcouteEntree = [this, g](bool parle) {
        surLeFilPrincipal(g, [this, parle] {
            if (rt_->longue && parle) {
                rt_->reponseDeNote = false;
                setPartial({});
            }
        });
    };
    // Only what the main thread needs leaves the client's thread: audio frames stay there.
    const bool verbeux = rt_->verbeux;
    h.onTrame = [this, g, verbeux](const QString &trame) {
        if (trame.contains(QStringLiteral("response.done")) || (verbeux && !DebugVoix::estBruitAudio(trame)))
            surLeFilPrincipal(g, [this, trame] { trameRealtime(trame); });
    };
    h.onFermeture = [this, g](const std::optional<QString> &m) {
        surLeFilPrincipal(g, [this, m] { conversationSocketTombe(m); });
    };
    return h;
}

// ---- Opening ---------------------------------------------------------------------------------

bool VoiceEngine::beginRealtimeSession(bool longue)
{
    Realtime &r = *rt_;
    const TonVoix ton = deps_.ton();
    const auto releve = deps_.releve(ton);
    if (!releve) {
        if (longue) {
            // A reconnection that finds no key ends the conversation rather than listening locally.
            setStatusMessageTraduit([] { return L("Aucune clé de fournisseur temps réel — Connexions."); });
            if (r.longue || enConversation_)
                terminerConversation(L("erreur irrécupérable"));
            return false;
        }
        beginAppleSession();
        return false;
    }
    const QProcessEnvironment env = deps_.environnement();
    const QDateTime maintenant = deps_.horloge->maintenant();
    r.fournisseur = releve->provider.id;
    r.modele = releve->model;
    r.dialecte = releve->provider.dialecte;
    r.prix = PrixRealtime::pour(r.fournisseur, env);
    r.plafond = BudgetVoix::plafond(env);
    // A dollar the conversation's earlier sockets wrote to the ledger is counted by the
    // session's own cost, not twice.
    const double dejaInscrit = longue && r.longue ? std::max(r.inscrit.usd, 0.0) : 0.0;
    r.cumulAnterieur = std::max(RegistreVoixUsage::cumulSurDisque(r.fournisseur, env) - dejaInscrit, 0.0);
    r.campagne = RegistreVoixUsage::campagne(env);
    r.budgetDepasse = false;
    if (r.plafond > 0 && r.cumulAnterieur >= r.plafond) {
        const QString refus = BudgetVoix::messageRefus(r.fournisseur, r.cumulAnterieur, r.plafond);
        if (auto j = JournalVoixRealtime::ouvrir(realtimeMode_))
            j->erreur(refus);
        if (onVoixBudget)
            onVoixBudget(refus);
        setPartial({});
        // The conversation cannot go on without a socket: it ends with the refusal.
        if (longue && (r.longue || enConversation_))
            terminerConversation(L("budget atteint"));
        return false;
    }
    if (r.client || r.active)
        closeRealtimeSession(L("session remplacée"));

    setPartial({});
    r.sawAudio = false;
    r.pendingCallID.reset();
    r.file.vider();
    r.reponseServeurEnVol = false;
    r.paroleARendre = false;
    r.outSamples = 0;
    r.turnSamples = 0;
    r.firstDeltaAt.reset();
    r.pressSeconds = 0;
    r.startedAt = maintenant;
    r.dernierProgres = maintenant;
    r.seuilWatchdog = WatchdogReponseRealtime::seuil(env);
    r.verbeux = JournalVoixRealtime::verbeux();
    if (longue) {
        r.longue = true;
        r.profil = ProfilEcouteVoix::pour(deps_.casquePrive());
        r.reponseActive = false;
        r.reponseDeNote = false;
        r.items.clear();
        // Notes waiting across a reconnection are kept: the queue empties only when a
        // conversation starts or ends.
        r.fenetre->vider();
        r.derniereActivite = maintenant;
        r.conversationModele = releve->model;
    } else {
        r.metriques = {};
        r.metriques.detail.normaliser();
        r.inscrit = {};
        r.longue = false;
    }
    if (deps_.lecteurPour) {
        r.player = deps_.lecteurPour(int(RealtimeAudio::sampleRate), SonsEvenements::Canal::conversation);
        if (r.player)
            (void)r.player->demarrer(); // without sound the session still works
    }
    const int g = ++r.generation;
    const MondeVoix monde = mondePourRealtime ? mondePourRealtime() : MondeVoix{};
    r.contratV2 = ContratRealtimeReglage::actif();
    ContratVoix contrat;
    if (longue) {
        contrat = ContratVoix::harluneConversation(monde, ton, true);
        r.monde = monde;
        r.ton = ton;
    } else {
        contrat = ContratVoix::harluneDuJour(r.contratV2, monde, ton);
    }
    r.journal = JournalVoixRealtime::ouvrir(realtimeMode_);
    if (r.journal)
        r.journal->connexion(releve->provider, releve->model, releve->voice, contrat);
    r.client = deps_.clientRealtime(*releve, contrat, handlersRealtime(g),
                                    longue ? std::nullopt : std::optional<unsigned>(RealtimeClient::capSecondes),
                                    longue ? std::optional<ProfilEcouteVoix>(r.profil) : std::nullopt, ton.effort);
    r.active = true;
    r.usingRealtime = true;
    if (longue)
        r.aConnecte = true;
    if (!installerTapRealtime(longue))
        return true;
    ++sessionID_;
    observerRouteCapture();
    if (const auto echec = deps_.micro->demarrer()) {
        setStatusMessageTraduit([raison = *echec] { return Lf("Démarrage audio impossible : %@", raison); });
        handleRealtimeError(*echec);
        return true;
    }
    setIsRecording(true);
    majBordVocal();
    setStatusMessage({});
    return true;
}

// ---- Audio -----------------------------------------------------------------------------------

bool VoiceEngine::installerTapRealtime(bool longue)
{
    appliquerMicroChoisi();
    if (!deps_.micro || !deps_.micro->existe() || deps_.micro->canaux() <= 0 || deps_.micro->hz() <= 0) {
        handleRealtimeError(sansMicro([] { return L("Aucune entrée audio"); })());
        return false;
    }
    deps_.micro->poserTap({});
    const std::shared_ptr<FenetreHautParleur> fenetre =
        longue && rt_->profil.coupeLeMicroPendantQuOnParle ? rt_->fenetre : nullptr;
    // Channel 0 at the device's own rate, resampled to the wire's 24 kHz by one converter for
    // the life of the tap (a new one only if the device's rate changes under it).
    auto conversion = std::make_shared<std::unique_ptr<Reechantillonneur>>();
    deps_.micro->poserTapNatif([this, fenetre, conversion](const std::vector<float> &tampon, int hz) {
        if (fenetre && fenetre->parleEncore()) {
            setAudioLevel(0);
            return;
        }
        if (tampon.empty())
            return;
        double somme = 0;
        for (float s : tampon)
            somme += double(s) * double(s);
        setAudioLevel(std::min(std::sqrt(somme / double(tampon.size())) * 12.0, 1.0));
        std::unique_ptr<Reechantillonneur> &c = *conversion;
        if (!c || c->de() != double(hz))
            c = std::make_unique<Reechantillonneur>(double(hz), RealtimeAudio::sampleRate);
        const QByteArray pcm = RealtimeAudio::floatsToPCM16(c->convertir(tampon));
        if (!pcm.isEmpty() && rt_->client)
            rt_->client->appendAudio(QString::fromLatin1(pcm.toBase64()));
    });
    return true;
}

void VoiceEngine::observerRouteCapture()
{
    // Qt's watch waits on a mute sound server for half a minute, on the GUI thread.
    if (rt_->routes || !ServeurSon::repond())
        return;
    rt_->routes = std::make_unique<QMediaDevices>();
    connect(rt_->routes.get(), &QMediaDevices::audioInputsChanged, this, [this] { routeCaptureAChange(); });
    connect(rt_->routes.get(), &QMediaDevices::audioOutputsChanged, this, [this] { routeCaptureAChange(); });
}

void VoiceEngine::routeCaptureAChange()
{
    if (!rt_->usingRealtime || !rt_->client || !deps_.micro)
        return;
    // The capture follows the new device; the session stays open either way.
    deps_.micro->arreter();
    if (!installerTapRealtime(rt_->longue))
        return;
    if (const auto echec = deps_.micro->demarrer())
        setStatusMessageTraduit(
            [raison = *echec] { return Lf("Micro perdu au changement de sortie : %@", raison); });
}

void VoiceEngine::realtimeAudio(const QByteArray &pcm)
{
    Realtime &r = *rt_;
    const QDateTime maintenant = deps_.horloge->maintenant();
    if (!r.sawAudio)
        r.firstDeltaAt = maintenant;
    r.sawAudio = true;
    if (!enTrainDeParler_) {
        enTrainDeParler_ = true;
        majBordVocal();
    }
    const qint64 n = pcm.size() / 2;
    r.turnSamples += n;
    r.outSamples += n;
    r.dernierProgres = maintenant;
    if (r.longue) {
        r.reponseActive = true;
        r.derniereActivite = maintenant;
        r.fenetre->planifier(n);
    }
    if (r.player && r.player->enMarche()) {
        const std::vector<float> echantillons = PCMStreamPlayer::depuisInt16LE(pcm);
        if (!echantillons.empty())
            r.player->planifier(echantillons);
    }
}

// ---- Turns, errors, frames -------------------------------------------------------------------

void VoiceEngine::stopRealtimeCommand()
{
    Realtime &r = *rt_;
    if (r.startedAt)
        r.pressSeconds = secondesEntre(*r.startedAt, deps_.horloge->maintenant());
    cleanupAudio();
    setIsRecording(false);
    majBordVocal();
    setAudioLevel(0);
    setPartial({});
    if (r.client)
        r.client->commit();
}

void VoiceEngine::realtimePret()
{
    setStatusMessage({});
    if (!rt_->longue)
        return;
    rt_->tentatives = 0;
    rt_->derniereActivite = deps_.horloge->maintenant();
    pomperAnnonces();
}

void VoiceEngine::realtimeResponseDone()
{
    Realtime &r = *rt_;
    const QDateTime maintenant = deps_.horloge->maintenant();
    r.dernierProgres = maintenant;
    r.reponseServeurEnVol = false;
    const bool aRendre = std::exchange(r.paroleARendre, false);
    // Silenced speech stopped the player with the rest of that answer; the next one is heard.
    if (r.player && !r.player->enMarche())
        (void)r.player->demarrer();
    if (r.longue) {
        r.reponseActive = false;
        r.derniereActivite = maintenant;
        if (enTrainDeParler_) {
            enTrainDeParler_ = false;
            majBordVocal();
        }
        if (r.budgetDepasse) {
            const QString parle = BudgetVoix::messageParle(r.fournisseur);
            if (r.journal)
                r.journal->erreur(parle);
            if (onVoixBudget)
                onVoixBudget(BudgetVoix::messageRefus(
                    r.fournisseur, r.cumulAnterieur + coutEnCours(r.prix, r.metriques, voixSecondesEcoulees()),
                    r.plafond));
            terminerConversation(L("budget atteint"), parle);
        } else if (aRendre) {
            if (r.client)
                r.client->demanderReponse();
            r.reponseActive = true;
            r.derniereActivite = maintenant;
        } else {
            pomperAnnonces();
        }
        return;
    }
    if (aRendre) {
        if (r.client)
            r.client->demanderReponse();
        return;
    }
    if (!r.active || r.pendingCallID || !r.file.vide() || !r.sawAudio)
        return;
    const double depuis = r.firstDeltaAt ? secondesEntre(*r.firstDeltaAt, maintenant) : 0.0;
    const double grace = std::max(double(r.turnSamples) / RealtimeAudio::sampleRate - depuis + 1.0, 1.0);
    r.grace = deps_.horloge->apres(std::chrono::milliseconds(qint64(std::llround(grace * 1000.0))),
                                   [this] { closeRealtimeSession(L("réponse terminée")); });
}

void VoiceEngine::handleRealtimeError(const QString &message)
{
    Realtime &r = *rt_;
    if (!r.active && !r.client)
        return;
    if (r.journal)
        r.journal->erreur(message);
    bordNonCompris();
    if (r.longue) {
        const auto phrase = ReconnexionRealtime::explication(message);
        if (onRealtimeError)
            onRealtimeError(phrase.value_or(message));
        if (phrase)
            terminerConversation(L("erreur irrécupérable"), *phrase);
        return;
    }
    if (onRealtimeError)
        onRealtimeError(message);
    closeRealtimeSession(L("erreur"));
}

void VoiceEngine::trameRealtime(const QString &trame)
{
    Realtime &r = *rt_;
    if (trame.contains(QStringLiteral("response.done"))) {
        const QJsonDocument doc = QJsonDocument::fromJson(trame.toUtf8());
        if (doc.isObject()) {
            if (const auto u = LectureUsageVoix::lire(doc.object())) {
                r.metriques.ajouter(*u, r.prix);
                if (r.journal)
                    r.journal->usage(*u);
                armerBudgetVoixSiDepasse();
            }
        }
    }
    if (r.verbeux && r.journal && !DebugVoix::estBruitAudio(trame))
        r.journal->brut(trame);
}

// ---- Cost ------------------------------------------------------------------------------------

double VoiceEngine::voixSecondesEcoulees() const
{
    const QDateTime maintenant = deps_.horloge->maintenant();
    if (rt_->conversationDebut)
        return secondesEntre(*rt_->conversationDebut, maintenant);
    if (rt_->startedAt)
        return secondesEntre(*rt_->startedAt, maintenant);
    return 0;
}

void VoiceEngine::armerBudgetVoixSiDepasse()
{
    Realtime &r = *rt_;
    if (r.budgetDepasse)
        return;
    r.budgetDepasse = r.plafond > 0 && r.plafond <= std::max(r.cumulAnterieur, 0.0) +
                                                        coutEnCours(r.prix, r.metriques, voixSecondesEcoulees());
}

void VoiceEngine::inscrireVoixUsage(double secondes)
{
    Realtime &r = *rt_;
    // Each socket writes what it spent: the conversation's earlier sockets wrote theirs.
    const MetriquesVoix &m = r.metriques;
    const MetriquesVoix &deja = r.inscrit;
    const qint64 tours = m.tours - deja.tours;
    const double usd = std::max(m.usd, 0.0) - std::max(deja.usd, 0.0);
    if (tours <= 0 && !(usd > 0))
        return;
    LigneVoixUsage l;
    l.ts = AjoutLigne::horodatage(deps_.horloge->maintenant());
    l.fournisseur = r.fournisseur;
    l.modele = r.modele;
    l.tours = tours;
    l.texteEntree = m.detail.texteEntree - deja.detail.texteEntree;
    l.audioEntree = m.detail.audioEntree - deja.detail.audioEntree;
    l.texteSortie = m.detail.texteSortie - deja.detail.texteSortie;
    l.audioSortie = m.detail.audioSortie - deja.detail.audioSortie;
    l.cache = m.detail.cache - deja.detail.cache;
    l.secondes = std::llround(std::max(secondes, 0.0));
    l.usd = std::max(usd, 0.0);
    l.campagne = r.campagne;
    RegistreVoixUsage::inscrire(l, deps_.environnement());
    r.inscrit = m;
    r.inscrit.usd = std::max(m.usd, 0.0);
}

// ---- Closing ---------------------------------------------------------------------------------

void VoiceEngine::closeRealtimeSession(const QString &reason)
{
    Realtime &r = *rt_;
    const bool ouverte = r.active || r.client;
    if (enTrainDeParler_) {
        enTrainDeParler_ = false;
        majBordVocal();
    }
    r.grace.reset();
    r.replyTimeout.reset();
    refermerLesAppelsAbandonnes();
    if (r.client) {
        r.client->close();
        r.client.reset();
    }
    ++r.generation; // what the closed client had queued finds nothing
    if (r.player) {
        r.player->arreter();
        r.player.reset();
    }
    r.pendingCallID.reset();
    r.file.vider();
    r.reponseServeurEnVol = false;
    r.paroleARendre = false;
    if (ouverte) {
        const QDateTime maintenant = deps_.horloge->maintenant();
        const std::optional<QDateTime> debut = r.longue ? r.conversationDebut : r.startedAt;
        if (debut) {
            const double duree = secondesEntre(*debut, maintenant);
            if (r.prix.usdParMinute)
                r.metriques.usd = std::max(duree, 0.0) / 60.0 * *r.prix.usdParMinute;
            else
                r.metriques.usd = std::max(r.metriques.usd, 0.0);
            if (r.journal)
                r.journal->metriques(r.metriques, duree);
            inscrireVoixUsage(r.startedAt ? secondesEntre(*r.startedAt, maintenant) : duree);
            QString ligne;
            if (r.longue) {
                ligne = r.usage.ligne(duree, TarifRealtime::pour(r.conversationModele));
            } else {
                const double entree = r.pressSeconds > 0 ? r.pressSeconds : duree;
                ligne = RealtimeCost::line(duree, entree, double(r.outSamples) / RealtimeAudio::sampleRate);
            }
            if (r.journal)
                r.journal->fin(reason, ligne);
            realtimeSummary(ligne);
        }
    }
    r.journal.reset();
    r.startedAt.reset();
    r.pressSeconds = 0;
    r.outSamples = 0;
    r.sawAudio = false;
    r.active = false;
    r.usingRealtime = false;
    r.fenetre->vider();
    if (isRecording_) {
        cleanupAudio();
        setIsRecording(false);
        majBordVocal();
        setAudioLevel(0);
    } else if (deps_.micro) {
        deps_.micro->poserTap({});
    }
    setPartial({});
    resumeSpotterIfIdle();
}

void VoiceEngine::stopRealtime()
{
    if (rt_->longue || enConversation_)
        terminerConversation(L("fermé"));
    else
        closeRealtimeSession(L("fermé"));
}

// ---- Tool calls ------------------------------------------------------------------------------

void VoiceEngine::executerAppelRealtime(const QString &nom, const QString &args, const QString &callID)
{
    Realtime &r = *rt_;
    const QDateTime maintenant = deps_.horloge->maintenant();
    r.derniereActivite = maintenant;
    r.pendingCallID = callID;
    r.sawAudio = false;
    r.replyTimeout.reset();
    if (r.journal)
        r.journal->appel(nom, args, callID);
    ++r.metriques.appelsOutils;
    r.dernierProgres = maintenant;
    // Agent-written text reached the model through a note: typing into an agent or approving
    // a held action waits for the operator's own words.
    if (r.reponseDeNote && (nom == u"confirm" || nom == u"dicter")) {
        consumeRealtimeReply(refusSansOperateur());
        return;
    }
    if (r.contratV2 && onRealtimeIntent) {
        const IntentionHarlune intention = IntentionHarlune::decoder(nom, args);
        if (!intention.passeParLOrchestrateur()) {
            consumeRealtimeReply(onRealtimeIntent(intention).value_or(QString()));
            return;
        }
    }
    r.replyTimeout = deps_.horloge->apres(std::chrono::seconds(15), [this, callID] {
        if (rt_->pendingCallID != callID)
            return;
        realtimeSummary(L("Réponse différée — la voix a rendu la main avant l'agent."));
        consumeRealtimeReply(ComptesRendusHarlune::repliDiffere());
    });
    if (nom == u"confirm") {
        if (onRealtimeConfirm)
            onRealtimeConfirm(RealtimeFrame::verdict(args));
        return;
    }
    const QString texte = RealtimeFrame::texte(QStringLiteral("text"), args);
    if (!texte.isEmpty())
        setPartial(texte);
    if (onRealtimeCommand)
        onRealtimeCommand(texte);
}

void VoiceEngine::consumeRealtimeReply(const QString &texte)
{
    Realtime &r = *rt_;
    r.replyTimeout.reset();
    if (!r.pendingCallID)
        return;
    const QString id = *std::exchange(r.pendingCallID, std::nullopt);
    r.sawAudio = false;
    r.turnSamples = 0;
    r.firstDeltaAt.reset();
    QString sortie = texte.trimmed();
    if (sortie.isEmpty())
        sortie = QStringLiteral("OK");
    if (r.journal)
        r.journal->sortie(id, sortie);
    if (r.client)
        r.client->sendToolOutput(id, sortie);
    if (const auto suivant = r.file.terminer()) {
        executerAppelRealtime(suivant->name, suivant->argsJSON, suivant->callID);
        return;
    }
    if (r.reponseServeurEnVol) {
        r.paroleARendre = true;
    } else if (r.client) {
        r.client->demanderReponse();
        if (r.longue) {
            r.reponseActive = true;
            r.derniereActivite = deps_.horloge->maintenant();
        }
    }
}

void VoiceEngine::refermerLesAppelsAbandonnes()
{
    Realtime &r = *rt_;
    if (!r.client)
        return;
    QStringList ids = r.file.callIDsEnVol();
    if (r.pendingCallID && !ids.contains(*r.pendingCallID))
        ids.prepend(*r.pendingCallID);
    for (const QString &id : ids)
        r.client->sendToolOutput(id, FileAppelsRealtime::sortieAbandon());
}

// ---- The long conversation -------------------------------------------------------------------

void VoiceEngine::demarrerConversation()
{
    Realtime &r = *rt_;
    if (enConversation_)
        return;
    if (!deps_.releve(TonVoix::sobre())) {
        setStatusMessageTraduit([] { return L("Aucune clé de fournisseur temps réel — Connexions."); });
        return;
    }
    r.fermetureVoulue = false;
    r.tentatives = 0;
    r.usage = {};
    r.conversationDebut = deps_.horloge->maintenant();
    r.metriques = {};
    r.metriques.detail.normaliser();
    r.inscrit = {};
    r.annonces.vider();
    r.aConnecte = false;
    r.longue = true;
    enConversation_ = true;
    emit changed();
    if (onConversationEtat)
        onConversationEtat(true);
    stopHandsFree();
    if (!beginRealtimeSession(true))
        return; // refused: the conversation has already ended
    demarrerVeilleConversation();
}

void VoiceEngine::terminerConversation(const QString &raison, const std::optional<QString> &dire)
{
    Realtime &r = *rt_;
    if (!enConversation_ && !r.longue)
        return;
    r.fermetureVoulue = true;
    r.superviseur.reset();
    r.veille.reset();
    closeRealtimeSession(raison);
    // The day counts the conversation once, whatever its reconnections.
    if (std::exchange(r.aConnecte, false))
        CoutVoixDuJour::ajouter(r.usage.cout(TarifRealtime::pour(r.conversationModele)), deps_.horloge->maintenant());
    r.longue = false;
    r.reponseActive = false;
    r.reponseDeNote = false;
    r.items.clear();
    r.annonces.vider();
    r.conversationDebut.reset();
    r.usage = {};
    r.monde = {};
    enConversation_ = false;
    emit changed();
    if (onConversationEtat)
        onConversationEtat(false);
    if (dire && !dire->trimmed().isEmpty())
        speak(*dire);
    resumeSpotterIfIdle();
}

void VoiceEngine::basculerConversation()
{
    if (enConversation_)
        terminerConversation(L("raccroché"));
    else
        demarrerConversation();
}

void VoiceEngine::conversationSocketTombe(const std::optional<QString> &message)
{
    Realtime &r = *rt_;
    if (!r.longue)
        return;
    const auto d = ReconnexionRealtime::decision(r.fermetureVoulue, bool(r.superviseur), message, r.tentatives + 1);
    if (std::holds_alternative<ReconnexionRealtime::Reconnecter>(d)) {
        lancerSuperviseurReconnexion();
    } else if (const auto *a = std::get_if<ReconnexionRealtime::Abandonner>(&d)) {
        if (onRealtimeError)
            onRealtimeError(a->phrase);
        terminerConversation(L("erreur irrécupérable"), a->phrase);
    }
}

void VoiceEngine::lancerSuperviseurReconnexion()
{
    Realtime &r = *rt_;
    if (r.superviseur)
        return;
    ++r.metriques.reconnexions;
    closeRealtimeSession(L("socket tombé"));
    r.longue = true;
    r.reponseActive = false;
    r.reponseDeNote = false;
    r.items.clear();
    ++r.tentatives;
    r.superviseur = deps_.horloge->apres(std::chrono::seconds(std::min(r.tentatives, 10)),
                                         [this] { tentativeReconnexion(); });
}

void VoiceEngine::tentativeReconnexion()
{
    Realtime &r = *rt_;
    if (r.fermetureVoulue || r.client) {
        r.superviseur.reset();
        return;
    }
    beginRealtimeSession(true);
    if (r.client || r.fermetureVoulue || !r.longue) {
        r.superviseur.reset();
        return;
    }
    ++r.tentatives;
    r.superviseur = deps_.horloge->apres(std::chrono::seconds(std::min(r.tentatives, 10)),
                                         [this] { tentativeReconnexion(); });
}

void VoiceEngine::demarrerVeilleConversation()
{
    rt_->veille = deps_.horloge->apres(std::chrono::seconds(5), [this] { veilleConversation(); });
}

void VoiceEngine::veilleConversation()
{
    if (!rt_->longue)
        return;
    surveillerReponseFigee();
    rafraichirProfilEcoute();
    rafraichirLeMonde();
    appliquerInactivite();
    if (rt_->longue && !rt_->fermetureVoulue)
        demarrerVeilleConversation();
}

void VoiceEngine::surveillerReponseFigee()
{
    Realtime &r = *rt_;
    if (!r.client || !r.client->estPrete())
        return;
    const QDateTime maintenant = deps_.horloge->maintenant();
    const double depuis = secondesEntre(r.dernierProgres, maintenant);
    if (!r.reponseActive || r.seuilWatchdog <= 0 || depuis < r.seuilWatchdog)
        return;
    r.client->envoyer(RealtimeRequest::annulerReponse());
    r.reponseActive = false;
    r.dernierProgres = maintenant;
    if (r.journal)
        r.journal->erreur(QString::asprintf("watchdog: réponse figée %.0fs — reprise", std::max(depuis, 0.0)));
    pomperAnnonces();
}

void VoiceEngine::rafraichirProfilEcoute()
{
    Realtime &r = *rt_;
    const ProfilEcouteVoix p = ProfilEcouteVoix::pour(deps_.casquePrive());
    if (p == r.profil || !r.client || !r.client->estPrete())
        return;
    r.profil = p;
    r.client->envoyer(RealtimeRequest::majDetectionDeTour(p, r.dialecte));
    if (!p.coupeLeMicroPendantQuOnParle)
        r.fenetre->vider();
    realtimeSummary(Lf("Voix — écoute %@.", p.nom));
}

void VoiceEngine::rafraichirLeMonde()
{
    Realtime &r = *rt_;
    const MondeVoix m = mondePourRealtime ? mondePourRealtime() : MondeVoix{};
    if (!MondeFrais::doitRafraichir(r.monde, m) || !r.client || !r.client->estPrete())
        return;
    r.monde = m;
    r.client->envoyer(
        RealtimeRequest::majInstructions(ContratVoix::instructionsConversation(m, r.ton, true), r.dialecte));
}

void VoiceEngine::appliquerInactivite()
{
    Realtime &r = *rt_;
    if (r.reponseActive || r.pendingCallID || !r.file.vide())
        return;
    const double idle = secondesEntre(r.derniereActivite, deps_.horloge->maintenant());
    if (idle >= InactiviteConversation::raccrocheApres)
        terminerConversation(L("inactivité"), InactiviteConversation::phraseRaccroche());
    else if (idle >= InactiviteConversation::videHistoriqueApres && !r.items.isEmpty())
        viderHistoriqueServeur();
}

void VoiceEngine::viderHistoriqueServeur()
{
    Realtime &r = *rt_;
    if (!r.client || r.items.isEmpty())
        return;
    const QStringList ids = std::exchange(r.items, {});
    for (const QString &id : ids)
        r.client->envoyer(RealtimeRequest::supprimerItem(id));
    realtimeSummary(Lf("Voix — historique de conversation vidé (%lld éléments).", qint64(ids.size())));
}

void VoiceEngine::annoncer(const QString &note)
{
    if (!rt_->longue || !enConversation_)
        return;
    rt_->annonces.enfiler(note);
    pomperAnnonces();
}

void VoiceEngine::pomperAnnonces()
{
    Realtime &r = *rt_;
    if (!r.longue || !r.client)
        return;
    const bool appelEnCours = r.pendingCallID || !r.file.vide();
    const auto note = r.annonces.prochaine(r.client->estPrete(), r.reponseActive, appelEnCours,
                                           feuVertEnAttente && feuVertEnAttente());
    if (!note)
        return;
    r.client->envoyer(RealtimeRequest::annonceSysteme(*note, r.dialecte));
    r.client->demanderReponse();
    ++r.metriques.annonces;
    if (r.journal)
        r.journal->annonce(*note, r.dialecte, RealtimeRequest::roleAnnonce(r.dialecte));
    r.reponseActive = true;
    r.reponseDeNote = true;
    r.derniereActivite = deps_.horloge->maintenant();
}
