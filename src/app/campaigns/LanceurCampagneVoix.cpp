#include "campaigns/LanceurCampagneVoix.h"

#include "campaigns/HorlogesCampagne.h"
#include "campaigns/PiloteCampagneVoix.h"
#include "campaigns/PlanCampagneVoix.h"
#include "campaigns/RapportCampagneVoix.h"
#include "campaigns/ReglageCampagneVoix.h"
#include "campaigns/SeanceCampagneVoix.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "kit/websocket/TransportWebSocketRealtime.h"
#include "shell/AutotestsLancement.h"
#include "voicecost/AjoutLigne.h"
#include "voicecost/MetriquesVoix.h"
#include "voicecost/PrixRealtime.h"
#include "voicecost/RealtimeConfig.h"
#include "voicecost/RegistreVoixUsage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace DecisionCampagne {

std::optional<QString> refus(DialecteRealtime dialectePlan, const std::optional<RealtimeProvider> &provider,
                             double cumul, double plafond)
{
    if (!provider)
        return QStringLiteral("clé absente — aucun fournisseur realtime résolu (.env/Trousseau)");
    if (provider->dialecte != dialectePlan)
        return QStringLiteral("dialecte du plan=") + toRaw(dialectePlan) + QStringLiteral(" fournisseur résolu=") +
               provider->id + QStringLiteral(" (") + toRaw(provider->dialecte) + u')';
    if (plafond > 0 && cumul >= plafond)
        return BudgetVoix::messageRefus(provider->id, cumul, plafond);
    return std::nullopt;
}

} // namespace DecisionCampagne

namespace LanceurCampagneVoix {

namespace {

// Write failures are not the campaign's verdict: they are left out of it.
void ecrire(const QString &chemin, const QString &texte)
{
    QSaveFile f(chemin);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly))
        return;
    f.write(texte.toUtf8());
    f.commit();
}

std::optional<QString> lireUtf8(const QString &chemin)
{
    QFile f(chemin);
    if (!QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(f.readAll());
    if (utf8.hasError())
        return std::nullopt;
    return texte;
}

} // namespace

void installer() { AutotestsLancement::lanceurs().campagneVoix = &jouerReel; }

QString ligneRefus(const QString &fournisseur, const QString &raison)
{
    return QStringLiteral("voix-campagne result fournisseur=") + fournisseur + QStringLiteral(" tours=0 usd=0.0000 ") +
           QStringLiteral("cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[") + raison + u']';
}

QString jouerReel(const QString &chemin, const QProcessEnvironment &env)
{
    const auto texte = lireUtf8(chemin);
    if (!texte)
        return ligneRefus(QStringLiteral("?"), QStringLiteral("plan illisible: ") + chemin);
    const PlanCampagne::Lecture plan = PlanCampagne::lire(*texte);
    if (!plan.erreurs.isEmpty())
        return ligneRefus(QStringLiteral("?"), plan.erreurs.join(QStringLiteral(" ; ")));

    const DialecteRealtime dialecte = PlanCampagne::dialecte(plan.lignes);
    const auto releve = RealtimeConfig::releve(TonVoix::sobre());
    const double plafond = BudgetVoix::plafond(env);
    const double cumul = releve ? RegistreVoixUsage::cumulSurDisque(releve->provider.id, env) : 0;
    const std::optional<RealtimeProvider> provider =
        releve ? std::optional(releve->provider) : std::nullopt;
    if (const auto raison = DecisionCampagne::refus(dialecte, provider, cumul, plafond))
        return ligneRefus(releve ? releve->provider.id : toRaw(dialecte), *raison);

    const auto url = releve->provider.url(releve->model);
    if (!url)
        return ligneRefus(releve->provider.id, QStringLiteral("URL de handshake invalide"));

    auto transport = std::make_shared<TransportWebSocketRealtime>(*url, releve->apiKey);
    auto pilote = std::make_shared<PiloteCampagneReel>(std::make_shared<HorlogeSysteme>(), 0.01);
    const auto seance = std::make_shared<SeanceCampagneVoix>(
        transport, pilote, releve->provider, releve->model, releve->voice,
        PrixRealtime::pour(releve->provider.id, env), SeuilsCampagne::depuis(env), WatchdogReponseRealtime::seuil(env),
        QFileInfo(chemin).path(), DebugVoix::actif(env));
    seance->fixerBudget(cumul, plafond);
    const RapportCampagne rapport = seance->jouer(plan.lignes, chemin);
    // The close frame was posted to this thread: let it leave before the socket goes.
    pilote->laisserPasser(0.05);

    const MetriquesVoix m = seance->metriques();
    if (m.tours > 0 || rapport.usd > 0) {
        LigneVoixUsage l;
        l.ts = AjoutLigne::horodatage(QDateTime::currentDateTimeUtc());
        l.fournisseur = releve->provider.id;
        l.modele = releve->model;
        l.tours = m.tours;
        l.texteEntree = m.detail.texteEntree;
        l.audioEntree = m.detail.audioEntree;
        l.texteSortie = m.detail.texteSortie;
        l.audioSortie = m.detail.audioSortie;
        l.cache = m.detail.cache;
        l.secondes = qint64(std::llround(std::max(rapport.secondes, 0.0)));
        l.usd = rapport.usd;
        l.campagne = true;
        RegistreVoixUsage::inscrire(l, env);
    }
    ecrireRapport(rapport, env);
    return rapport.ligne();
}

QString ecrireRapport(const RapportCampagne &rapport, const QProcessEnvironment &env)
{
    const QString md =
        ReglageCampagneVoix::prochainRapport(ReglageCampagneVoix::dossierRapports(env), rapport.fournisseur);
    const QString base = md.chopped(3); // ".md"
    ecrire(md, rapport.markdown());
    ecrire(base + QStringLiteral(".jsonl"), rapport.jsonl());
    if (!rapport.trames.isEmpty())
        ecrire(base + QStringLiteral("-trames.jsonl"), rapport.trames.join(u'\n') + u'\n');
    return md;
}

} // namespace LanceurCampagneVoix
