#include "campaigns/SeanceVoixScriptee.h"

#include "campaigns/HorlogesCampagne.h"
#include "campaigns/TransportRealtimeFactice.h"
#include "kit/voice/AnnonceVoix.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/ProfilEcouteVoix.h"
#include "kit/voice/RealtimeClient.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/TonVoix.h"
#include "voicecost/NoteAnnonceRealtime.h"
#include "voicecost/PrixRealtime.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString cleDecimale = QStringLiteral("usd");
const QString consigneAnnonce = QStringLiteral("Dis-le en une phrase courte et propose la suite.");

QString texteDe(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString ResultatScenario::ligne() const
{
    return QStringLiteral("voix-scenario result dialecte=") + toRaw(dialecte) + QStringLiteral(" payloads=") +
           QString::number(payloads.size()) + QStringLiteral(" ok=") +
           (ok() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" ecarts=[") +
           ecarts.join(QStringLiteral(" ; ")) + u']';
}

std::shared_ptr<SeanceVoixScriptee> SeanceVoixScriptee::creer(DialecteRealtime dialecte,
                                                              std::shared_ptr<HorlogeVoix> horloge,
                                                              double seuilWatchdog)
{
    return std::shared_ptr<SeanceVoixScriptee>(
        new SeanceVoixScriptee(dialecte, std::move(horloge), seuilWatchdog));
}

SeanceVoixScriptee::SeanceVoixScriptee(DialecteRealtime d, std::shared_ptr<HorlogeVoix> h, double seuil)
    : dialecte(d), transport(std::make_shared<TransportRealtimeFactice>()), horloge(std::move(h)),
      seuilWatchdog(seuil), dernierProgres(horloge->maintenant())
{
}

SeanceVoixScriptee::~SeanceVoixScriptee()
{
    if (client)
        client->close();
}

const RealtimeProvider &SeanceVoixScriptee::provider() const
{
    for (const RealtimeProvider &p : RealtimeProvider::tous())
        if (p.dialecte == dialecte)
            return p;
    return RealtimeProvider::openai();
}

QDateTime SeanceVoixScriptee::maintenant() const
{
    return horloge->maintenant();
}

void SeanceVoixScriptee::ouvrir()
{
    const std::weak_ptr<SeanceVoixScriptee> faible = weak_from_this();
    const auto pour = [faible](auto action) {
        return [faible, action](auto &&...args) {
            if (const auto s = faible.lock())
                action(*s, args...);
        };
    };
    RealtimeClient::Handlers h;
    h.onReady = pour([](SeanceVoixScriptee &s) { s.pomper(); });
    h.onToolCall = pour([](SeanceVoixScriptee &s, const QString &nom, const QString &args,
                           const QString &id) { s.surAppel(nom, args, id); });
    h.onAudioDelta = pour([](SeanceVoixScriptee &s, const QByteArray &) {
        s.reponseActive = true;
        s.dernierProgres = s.maintenant();
    });
    h.onDone = pour([](SeanceVoixScriptee &s) {
        s.reponseActive = false;
        s.reponseServeurEnVol = false;
        s.dernierProgres = s.maintenant();
        if (std::exchange(s.paroleARendre, false))
            s.demanderReponse();
        else
            s.pomper();
    });
    h.onItemCree = pour([](SeanceVoixScriptee &s, const QString &) { s.dernierProgres = s.maintenant(); });
    h.onTrame = pour([](SeanceVoixScriptee &s, const QString &brut) {
        if (!brut.contains(QStringLiteral("response.done")))
            return;
        const QJsonDocument doc = QJsonDocument::fromJson(brut.toUtf8());
        if (!doc.isObject())
            return;
        if (const auto usage = LectureUsageVoix::lire(doc.object()))
            s.metriques.ajouter(*usage, std::nullopt);
    });

    const RealtimeProvider &p = provider();
    const ContratVoix contrat = ContratVoix::harluneConversation(MondeVoix{}, TonVoix::sobre(), true);
    // The manual clock also drives the client's own delays: a scripted run uses no real time.
    client =
        std::make_unique<RealtimeClient>(transport, p, p.voixParDefaut, contrat, std::move(h), std::nullopt,
                                         ProfilEcouteVoix::pour(false), std::nullopt, std::nullopt, horloge);
}

void SeanceVoixScriptee::pomper()
{
    if (!client || !client->estPrete())
        return;
    const bool appelEnCours = appelEnVol.has_value() || !appels.vide();
    const auto note = annonces.prochaine(true, reponseActive || reponseServeurEnVol, appelEnCours, false);
    if (!note)
        return;
    client->envoyer(RealtimeRequest::annonceSysteme(*note, dialecte));
    demanderReponse();
    ++metriques.annonces;
}

void SeanceVoixScriptee::surAppel(const QString &nom, const QString &args, const QString &callID)
{
    ++metriques.appelsOutils;
    dernierProgres = maintenant();
    reponseServeurEnVol = true;
    if (const auto maintenantLance = appels.enfiler({nom, args, callID}))
        appelEnVol = maintenantLance->callID;
}

void SeanceVoixScriptee::demanderReponse()
{
    if (reponseActive || reponseServeurEnVol)
        ecarts << QStringLiteral("response.create pendant une réponse en vol");
    if (client)
        client->demanderReponse();
    reponseActive = true;
}

void SeanceVoixScriptee::battre()
{
    if (!reponseActive || seuilWatchdog <= 0)
        return;
    const QDateTime present = maintenant();
    if (double(dernierProgres.msecsTo(present)) / 1000.0 < seuilWatchdog)
        return;
    if (client)
        client->envoyer(RealtimeRequest::annulerReponse());
    reponseActive = false;
    dernierProgres = present;
    pomper();
}

void SeanceVoixScriptee::verifierOrdre(const QString &type)
{
    const QStringList types = transport->types();
    const QString numero = QStringLiteral(" (payload #") + QString::number(curseur + 1) + u')';
    if (curseur >= types.size()) {
        ecarts << QStringLiteral("attendu=") + type + QStringLiteral(" obtenu=rien") + numero;
        return;
    }
    if (types.at(curseur) != type)
        ecarts << QStringLiteral("attendu=") + type + QStringLiteral(" obtenu=") + types.at(curseur) + numero;
    ++curseur;
}

void SeanceVoixScriptee::verifierMetriques(const QMap<QString, qint64> &attendues)
{
    const QJsonObject champs = metriques.champs();
    for (auto it = attendues.begin(); it != attendues.end(); ++it) {
        // Counters are integers; the decimal cost, like an unknown key, reads as -1 (a JSON
        // value no longer tells a whole dollar amount from a count).
        const QJsonValue v = champs.value(it.key());
        const qint64 obtenu = it.key() != cleDecimale && v.isDouble() ? v.toInteger() : -1;
        if (obtenu != it.value())
            ecarts << QStringLiteral("métrique ") + it.key() + u'=' + QString::number(obtenu) +
                          QStringLiteral(" attendu ") + QString::number(it.value());
    }
}

QStringList SeanceVoixScriptee::verificationsDeForme(const QList<QJsonObject> &payloads,
                                                     DialecteRealtime dialecte, bool appelEnCours)
{
    if (payloads.isEmpty() ||
        payloads.front().value(QStringLiteral("type")) != QStringLiteral("session.update"))
        return {QStringLiteral("pas de session.update en ouverture")};
    QStringList e;
    const QString instructions = texteDe(
        payloads.front().value(QStringLiteral("session")).toObject().value(QStringLiteral("instructions")));
    if (!instructions.contains(AnnonceVoix::contratAnnonces()))
        e << QStringLiteral("session.update sans contrat d'annonce");
    const QString roleAttendu =
        dialecte == DialecteRealtime::xai ? QStringLiteral("user") : QStringLiteral("system");
    for (const QJsonObject &p : payloads) {
        const QJsonObject item = p.value(QStringLiteral("item")).toObject();
        if (p.value(QStringLiteral("type")) != QStringLiteral("conversation.item.create") ||
            item.value(QStringLiteral("type")) != QStringLiteral("message"))
            continue;
        QString joint;
        for (const QJsonValue &morceau : item.value(QStringLiteral("content")).toArray())
            joint += texteDe(morceau.toObject().value(QStringLiteral("text")));
        if (!joint.contains(QStringLiteral("(Événement :")))
            continue;
        const QString role = texteDe(item.value(QStringLiteral("role")));
        if (role != roleAttendu)
            e << QStringLiteral("annonce role=") + role + QStringLiteral(" attendu ") + roleAttendu;
    }
    if (appelEnCours)
        e << QStringLiteral("appel d'outil laissé sans function_call_output");
    return e;
}

void SeanceVoixScriptee::jouerLigne(const LigneScenario::Ligne &ligne)
{
    using namespace LigneScenario;
    if (const auto *s = std::get_if<Serveur>(&ligne)) {
        // Taken out of the transport's lock: the client sends from inside the callback.
        const auto surTexte = transport->surTexte();
        surTexte(s->texte);
    } else if (const auto *a = std::get_if<AttendreMs>(&ligne)) {
        horloge->avancer(a->ms / 1000.0);
        battre();
    } else if (const auto *a = std::get_if<AttendreEnvoi>(&ligne)) {
        if (!transport->types().contains(a->type))
            ecarts << QStringLiteral("attente-non-satisfaite:") + a->type;
    } else if (const auto *a = std::get_if<AttenduEnvoi>(&ligne)) {
        verifierOrdre(a->type);
    } else if (const auto *a = std::get_if<Annonce>(&ligne)) {
        const QString note = NoteAnnonceRealtime::note({a->evenement});
        if (note.isEmpty())
            return;
        annonces.enfiler(AnnonceVoix::annonce(note, consigneAnnonce));
        pomper();
    } else if (const auto *o = std::get_if<OutilRepond>(&ligne)) {
        if (!appelEnVol || !client) {
            ecarts << QStringLiteral("outil_repond sans appel en vol");
            return;
        }
        const QString callID = *std::exchange(appelEnVol, std::nullopt);
        client->sendToolOutput(callID, o->sortie);
        if (const auto suivant = appels.terminer())
            appelEnVol = suivant->callID;
        else if (reponseServeurEnVol)
            paroleARendre = true;
        else
            demanderReponse();
    } else if (const auto *m = std::get_if<AttenduMetriques>(&ligne)) {
        verifierMetriques(m->attendues);
    }
}

ResultatScenario SeanceVoixScriptee::jouer(const QList<LigneScenario::Ligne> &lignes)
{
    ouvrir();
    for (const LigneScenario::Ligne &ligne : lignes)
        jouerLigne(ligne);
    client->close();
    ResultatScenario r{dialecte, transport->payloads(), metriques, ecarts};
    r.ecarts << verificationsDeForme(r.payloads, dialecte, appelEnVol.has_value() || !appels.vide());
    return r;
}
