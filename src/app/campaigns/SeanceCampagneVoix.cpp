#include "campaigns/SeanceCampagneVoix.h"

#include "campaigns/AssertionsCampagneVoix.h"
#include "campaigns/AudioCampagneVoix.h"
#include "campaigns/HorlogesCampagne.h"
#include "campaigns/PiloteCampagneVoix.h"
#include "kit/texte/Graphemes.h"
#include "kit/voice/AnnonceVoix.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RealtimeClient.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/TonVoix.h"
#include "voicecost/NoteAnnonceRealtime.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

namespace {

constexpr double attenteMaxSecondes = 30;
constexpr int msParChunk = 200;
constexpr int tramesMax = 3000;
constexpr int longueurTrameMax = 2048;

double secondesEntre(const QDateTime &de, const QDateTime &a)
{
    return double(de.msecsTo(a)) / 1000.0;
}

std::optional<QJsonObject> objet(const QString &texte)
{
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString texteDe(const QJsonObject &o, const char *cle)
{
    const QJsonValue v = o.value(QLatin1StringView(cle));
    return v.isString() ? v.toString() : QString();
}

} // namespace

namespace TexteCampagne {

QString raccourcir(const QString &texte, int max)
{
    QString t = texte.trimmed();
    t.replace(u'\n', u' ');
    if (Graphemes::compter(t) <= max)
        return t;
    t = Graphemes::debut(t, max);
    if (const qsizetype espace = t.lastIndexOf(u' '); espace >= 0)
        t.truncate(espace);
    return t + QStringLiteral("…");
}

} // namespace TexteCampagne

namespace UsageCampagne {

UsageTourVoix cumulant(const UsageTourVoix &a, const UsageTourVoix &b)
{
    // The session metrics already sum usages counter by counter, negatives as 0.
    MetriquesVoix somme;
    somme.detail = a;
    somme.ajouter(b, std::nullopt);
    return somme.detail;
}

} // namespace UsageCampagne

std::optional<StatutTourCampagne> StatutReponseCampagne::lire(const QString &trame)
{
    const auto o = objet(trame);
    if (!o || !o->value(QStringLiteral("response")).isObject())
        return std::nullopt;
    const QJsonObject reponse = o->value(QStringLiteral("response")).toObject();
    StatutTourCampagne s;
    s.statut = texteDe(reponse, "status");
    const QJsonValue d = reponse.value(QStringLiteral("status_details"));
    const QJsonObject details = d.isObject() ? d.toObject() : QJsonObject();
    if (const QJsonValue e = details.value(QStringLiteral("error")); e.isObject()) {
        const QJsonObject erreur = e.toObject();
        s.code = texteDe(erreur, "code");
        if (!erreur.value(QStringLiteral("code")).isString())
            s.code = texteDe(erreur, "type");
        s.message = TexteCampagne::raccourcir(texteDe(erreur, "message"), 100);
    }
    if (s.code.isEmpty())
        s.code = texteDe(details, "reason");
    if (s.statut.isEmpty() && s.code.isEmpty())
        return std::nullopt;
    return s;
}

QJsonObject PayloadTourCampagne::itemTexte(const QString &texte)
{
    return {
        {"type", "conversation.item.create"},
        {"item", QJsonObject{{"type", "message"},
                             {"role", "user"},
                             {"content", QJsonArray{QJsonObject{{"type", "input_text"}, {"text", texte}}}}}}};
}

SeanceCampagneVoix::SeanceCampagneVoix(std::shared_ptr<TransportRealtime> transport,
                                       std::shared_ptr<PiloteCampagne> pilote, RealtimeProvider provider,
                                       QString modele, QString voix, PrixRealtime prix, SeuilsCampagne seuils,
                                       double seuilWatchdog, QString racineFixtures, bool verbeux)
    : transport(std::move(transport)), pilote(std::move(pilote)), provider(std::move(provider)),
      modele(std::move(modele)), voix(std::move(voix)), prix(std::move(prix)), seuils(seuils),
      seuilWatchdog(seuilWatchdog), racineFixtures(std::move(racineFixtures)), verbeux(verbeux)
{
    dernierProgres = maintenant();
    debut = dernierProgres;
}

SeanceCampagneVoix::~SeanceCampagneVoix()
{
    if (client)
        client->close();
}

QDateTime SeanceCampagneVoix::maintenant() const
{
    return pilote->horloge()->maintenant();
}

std::shared_ptr<RealtimeClient> SeanceCampagneVoix::leClient()
{
    const QMutexLocker garde(&verrou);
    return client;
}

std::optional<QString> SeanceCampagneVoix::typeDeTrame(const QString &trame)
{
    const auto o = objet(trame);
    if (!o)
        return std::nullopt;
    const QString type = texteDe(*o, "type");
    return type.isEmpty() ? std::nullopt : std::optional(type);
}

void SeanceCampagneVoix::fixerBudget(double cumul, double plafond)
{
    const QMutexLocker garde(&verrou);
    cumulAnterieurUSD = cumul;
    plafondUSD = plafond;
}

bool SeanceCampagneVoix::budgetDepasse()
{
    const QMutexLocker garde(&verrou);
    return budgetDepasse_;
}

MetriquesVoix SeanceCampagneVoix::metriques()
{
    const QMutexLocker garde(&verrou);
    return metriques_;
}

void SeanceCampagneVoix::ouvrir()
{
    const std::weak_ptr<SeanceCampagneVoix> faible = weak_from_this();
    const auto avec = [faible](auto action) {
        return [faible, action](auto &&...args) {
            if (const auto s = faible.lock())
                action(*s, args...);
        };
    };
    RealtimeClient::Handlers h;
    h.onReady = avec([](SeanceCampagneVoix &s) {
        {
            const QMutexLocker garde(&s.verrou);
            s.prete = true;
        }
        s.progres();
        s.pomper();
    });
    h.onAudioDelta = avec([](SeanceCampagneVoix &s, const QByteArray &) {
        {
            const QDateTime a = s.maintenant();
            const QMutexLocker garde(&s.verrou);
            if (!s.premierAudio)
                s.premierAudio = a;
            s.reponseActive = true;
        }
        s.progres();
    });
    h.onToolCall = avec([](SeanceCampagneVoix &s, const QString &nom, const QString &args,
                           const QString &callID) { s.surAppel(nom, args, callID); });
    h.onDone = avec([](SeanceCampagneVoix &s) { s.surFin(); });
    h.onItemCree = avec([](SeanceCampagneVoix &s, const QString &) { s.progres(); });
    h.onError = avec([](SeanceCampagneVoix &s, const QString &message) {
        const QMutexLocker garde(&s.verrou);
        s.erreurs << QStringLiteral("erreur:") + message;
        if (message.toLower().contains(QStringLiteral("active response")))
            s.talkoverDuTour = true;
    });
    h.onFermeture = avec([](SeanceCampagneVoix &s, const std::optional<QString> &) {
        const QMutexLocker garde(&s.verrou);
        ++s.reconnexions;
    });
    h.onTrame = avec([](SeanceCampagneVoix &s, const QString &texte) {
        s.noterTrame(texte);
        if (!texte.contains(QStringLiteral("response.done")))
            return;
        const auto statut = StatutReponseCampagne::lire(texte);
        const auto o = objet(texte);
        const auto usage = o ? LectureUsageVoix::lire(*o) : std::nullopt;
        const QMutexLocker garde(&s.verrou);
        // The first status other than "completed" of a turn is the one that stays.
        if (statut && (s.statutDuTour.statut.isEmpty() || s.statutDuTour.statut == u"completed"))
            s.statutDuTour = *statut;
        if (usage) {
            s.usageDuTour = UsageCampagne::cumulant(s.usageDuTour.value_or(UsageTourVoix{}), *usage);
            s.metriques_.ajouter(*usage, s.prix);
        }
    });

    const ContratVoix contrat = ContratVoix::harluneConversation(MondeVoix{}, TonVoix::sobre(), true);
    auto c = std::make_shared<RealtimeClient>(transport, provider, voix, contrat, std::move(h));
    const QMutexLocker garde(&verrou);
    client = std::move(c);
}

void SeanceCampagneVoix::progres()
{
    const QDateTime a = maintenant();
    const QMutexLocker garde(&verrou);
    dernierProgres = a;
}

void SeanceCampagneVoix::noterTrame(const QString &trame)
{
    const auto type = typeDeTrame(trame);
    const QMutexLocker garde(&verrou);
    if (type && !evenementsDuTour.contains(*type))
        evenementsDuTour << *type;
    if (verbeux && !DebugVoix::estBruitAudio(trame) && tramesBrutes.size() < tramesMax)
        tramesBrutes << (Graphemes::compter(trame) > longueurTrameMax
                             ? Graphemes::debut(trame, longueurTrameMax) + QStringLiteral("…[tronqué]")
                             : trame);
}

void SeanceCampagneVoix::surFin()
{
    const QDateTime a = maintenant();
    bool appelsEnAttente;
    {
        const QMutexLocker garde(&verrou);
        reponseActive = false;
        appelsEnAttente = appelEnVol.has_value() || !appels.vide();
        if (!appelsEnAttente)
            doneA = a;
    }
    progres();
    // A response that carried tool calls ends the turn only once their outputs were answered.
    if (appelsEnAttente)
        solderAppels();
    else
        pomper();
}

void SeanceCampagneVoix::demarrerTour(const QString &outilRepond)
{
    const QDateTime a = maintenant();
    {
        const QMutexLocker garde(&verrou);
        sortieOutilDuTour = outilRepond.isEmpty() ? QStringLiteral("{\"ok\":true}") : outilRepond;
        t0 = a;
        premierAudio.reset();
        doneA.reset();
        usageDuTour.reset();
        talkoverDuTour = false;
        evenementsDuTour.clear();
        outilNomDuTour.clear();
        outilArgsDuTour.clear();
        outilReponduDuTour = false;
        statutDuTour = {};
    }
    progres();
}

void SeanceCampagneVoix::demanderReponse()
{
    std::shared_ptr<RealtimeClient> c;
    {
        const QMutexLocker garde(&verrou);
        if (std::exchange(reponseActive, true))
            erreurs << QStringLiteral("response.create pendant une réponse en vol");
        c = client;
    }
    if (c)
        c->demanderReponse();
}

void SeanceCampagneVoix::pomper()
{
    const auto c = leClient();
    if (!c || !c->estPrete())
        return;
    std::optional<QString> texte;
    {
        const QMutexLocker garde(&verrou);
        texte = annonces.prochaine(true, reponseActive, false, false);
    }
    if (!texte)
        return;
    c->envoyer(RealtimeRequest::annonceSysteme(*texte, provider.dialecte));
    demanderReponse();
    const QMutexLocker garde(&verrou);
    ++metriques_.annonces;
}

void SeanceCampagneVoix::surAppel(const QString &nom, const QString &args, const QString &callID)
{
    {
        const QMutexLocker garde(&verrou);
        ++metriques_.appelsOutils;
        if (outilNomDuTour.isEmpty()) {
            outilNomDuTour = nom;
            outilArgsDuTour = TexteCampagne::raccourcir(args, 80);
        }
        if (const auto maintenant = appels.enfiler({nom, args, callID}))
            appelEnVol = maintenant->callID;
    }
    progres();
}

void SeanceCampagneVoix::solderAppels()
{
    QList<std::pair<QString, QString>> sorties;
    std::shared_ptr<RealtimeClient> c;
    {
        const QMutexLocker garde(&verrou);
        if (!client)
            return;
        c = client;
        while (appelEnVol) {
            sorties.append({*appelEnVol, sortieOutilDuTour});
            const auto suivant = appels.terminer();
            appelEnVol = suivant ? std::optional(suivant->callID) : std::nullopt;
        }
        if (!sorties.isEmpty())
            outilReponduDuTour = true;
    }
    if (sorties.isEmpty())
        return;
    for (const auto &[callID, sortie] : sorties)
        c->sendToolOutput(callID, sortie);
    demanderReponse();
}

void SeanceCampagneVoix::battre()
{
    const QDateTime a = maintenant();
    {
        const QMutexLocker garde(&verrou);
        if (!reponseActive || seuilWatchdog <= 0 || secondesEntre(dernierProgres, a) < seuilWatchdog)
            return;
    }
    if (const auto c = leClient())
        c->envoyer(RealtimeRequest::annulerReponse());
    {
        const QMutexLocker garde(&verrou);
        reponseActive = false;
        dernierProgres = a;
        ++watchdogs;
    }
    pomper();
}

bool SeanceCampagneVoix::attendre(double secondes, const std::function<bool()> &condition)
{
    return pilote->attendre(
        secondes, [this] { battre(); }, condition);
}

void SeanceCampagneVoix::cloreTour(MesureTourCampagne::Genre genre, const QString &etiquette,
                                   double secondesAudio)
{
    attendre(attenteMaxSecondes, [this] {
        const QMutexLocker garde(&verrou);
        return doneA.has_value();
    });
    const QDateTime a = maintenant();
    const QMutexLocker garde(&verrou);
    const QDateTime depart = t0.value_or(a);
    MesureTourCampagne m;
    m.index = int(mesures.size()) + 1;
    m.genre = genre;
    m.etiquette = etiquette;
    m.secondesAudioEntree = secondesAudio;
    if (premierAudio)
        m.msPremierAudio = double(depart.msecsTo(*premierAudio));
    if (doneA)
        m.msDone = double(depart.msecsTo(*doneA));
    m.usage = usageDuTour.value_or(UsageTourVoix{});
    m.usd = usageDuTour ? CoutTourVoix::usd(*usageDuTour, prix) : 0;
    m.talkover = talkoverDuTour;
    m.evenements = evenementsDuTour;
    m.outilNom = outilNomDuTour;
    m.outilArgs = outilArgsDuTour;
    m.outilRepondu = outilReponduDuTour;
    m.statut = statutDuTour;
    mesures << m;
}

void SeanceCampagneVoix::jouerTourTexte(const TourCampagne &tour)
{
    demarrerTour(tour.outilRepond);
    if (const auto c = leClient())
        c->envoyer(PayloadTourCampagne::itemTexte(tour.consigne));
    demanderReponse();
    cloreTour(MesureTourCampagne::Genre::texte, TexteCampagne::raccourcir(tour.consigne, 70), 0);
}

void SeanceCampagneVoix::jouerTourAudio(const TourCampagne &tour)
{
    // "~/…" names the home folder, as the conversion reads it; anything else relative is beside the plan.
    const bool absolu = QDir::isAbsolutePath(tour.consigne) || tour.consigne == u'~' ||
                        tour.consigne.startsWith(QStringLiteral("~/"));
    const QString chemin = absolu ? tour.consigne : racineFixtures + u'/' + tour.consigne;
    const auto pcm = AudioCampagneVoix::pcm16_24k(chemin);
    if (!pcm) {
        const QMutexLocker garde(&verrou);
        erreurs << QStringLiteral("audio:") + pcm.error().description();
        return;
    }
    const QStringList chunks = AudioCampagneVoix::chunksBase64(*pcm, msParChunk);
    if (chunks.isEmpty()) {
        const QMutexLocker garde(&verrou);
        erreurs << QStringLiteral("audio vide: ") + tour.consigne;
        return;
    }
    const auto c = leClient();
    if (c)
        for (const QString &chunk : chunks)
            c->appendAudio(chunk);
    // The turn's clock starts once the audio is uploaded: the latency is the model's, not the upload's.
    demarrerTour(tour.outilRepond);
    if (c)
        c->commit();
    {
        const QMutexLocker garde(&verrou);
        reponseActive = true;
    }
    cloreTour(MesureTourCampagne::Genre::audio, QFileInfo(tour.consigne).fileName(),
              double(pcm->size()) * 0.5 / 24000.0);
}

void SeanceCampagneVoix::jouerAnnonce(const EvenementAnnonce &evenement)
{
    const QString note = NoteAnnonceRealtime::note({evenement});
    if (note.isEmpty())
        return;
    demarrerTour({});
    {
        const QMutexLocker garde(&verrou);
        annonces.enfiler(
            AnnonceVoix::annonce(note, QStringLiteral("Dis-le en une phrase courte et propose la suite.")));
    }
    pomper();
    const bool besoin = evenement.genre == EvenementAnnonce::Genre::besoin;
    cloreTour(MesureTourCampagne::Genre::annonce,
              evenement.agent + QStringLiteral(" — ") +
                  (besoin ? QStringLiteral("besoin") : QStringLiteral("fini")),
              0);
}

double SeanceCampagneVoix::coutCourant(const QDateTime &a)
{
    const QMutexLocker garde(&verrou);
    if (prix.usdParMinute)
        return *prix.usdParMinute * std::max(secondesEntre(debut, a), 0.0) / 60.0;
    return std::max(metriques_.usd, 0.0);
}

double SeanceCampagneVoix::usdSession()
{
    return coutCourant(maintenant());
}

RapportCampagne SeanceCampagneVoix::jouer(const QList<LignePlanCampagne> &lignes, const QString &plan)
{
    ouvrir();
    {
        const QDateTime a = maintenant();
        const QMutexLocker garde(&verrou);
        debut = a;
        toursAttendus = PlanCampagne::toursAttendus(lignes);
    }
    if (!attendre(attenteMaxSecondes, [this] {
            const QMutexLocker garde(&verrou);
            return prete;
        })) {
        const QMutexLocker garde(&verrou);
        erreurs << QStringLiteral("session jamais prête");
    }

    for (const LignePlanCampagne &ligne : lignes) {
        if (std::holds_alternative<LignePlanCampagne::Fin>(ligne.cas))
            break;
        if (const auto *t = std::get_if<LignePlanCampagne::TourTexte>(&ligne.cas))
            jouerTourTexte(t->tour);
        else if (const auto *au = std::get_if<LignePlanCampagne::TourAudio>(&ligne.cas))
            jouerTourAudio(au->tour);
        else if (const auto *an = std::get_if<LignePlanCampagne::Annonce>(&ligne.cas))
            jouerAnnonce(an->evenement);
        else if (const auto *s = std::get_if<LignePlanCampagne::AttendreSilence>(&ligne.cas))
            attendre(s->ms / 1000.0, [this] {
                const QMutexLocker garde(&verrou);
                return !reponseActive && annonces.vide();
            });

        const double cout = coutCourant(maintenant());
        const QMutexLocker garde(&verrou);
        if (!budgetDepasse_ && plafondUSD > 0)
            budgetDepasse_ = plafondUSD <= std::max(cumulAnterieurUSD, 0.0) + std::max(cout, 0.0);
        if (budgetDepasse_)
            break;
    }

    if (const auto c = leClient())
        c->close();
    return rapport(plan);
}

RapportCampagne SeanceCampagneVoix::rapport(const QString &plan)
{
    const double usd = usdSession();
    const QDateTime a = maintenant();
    const QMutexLocker garde(&verrou);
    QStringList lesErreurs = erreurs;
    if (appelEnVol || !appels.vide())
        lesErreurs << QStringLiteral("appel d'outil laissé sans function_call_output");
    RapportCampagne r;
    r.fournisseur = provider.id;
    r.modele = modele;
    r.dialecte = provider.dialecte;
    r.plan = plan;
    r.mesures = mesures;
    r.ecarts =
        AssertionsCampagne::ecarts(mesures, std::max(toursAttendus, int(mesures.size())), seuils, watchdogs,
                                   budgetDepasse_, lesErreurs, prix.usdParMinute.has_value());
    r.seuils = seuils;
    r.secondes = secondesEntre(debut, a);
    r.usd = usd;
    r.cumulAnterieurUSD = cumulAnterieurUSD;
    r.plafondUSD = plafondUSD;
    r.watchdogs = watchdogs;
    r.reconnexions = reconnexions;
    r.aSec = false;
    r.factureALaMinute = prix.usdParMinute.has_value();
    r.trames = tramesBrutes;
    return r;
}
