#include "background/MissionsBench.h"

#include "forge/ForgeChantier.h"
#include "forge/ForgeErreur.h"
#include "forge/ForgeLivraison.h"
#include "forge/ForgeOutils.h"
#include "missions/ApprobationsEtat.h"
#include "missions/HeadlessTexte.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {

QString compact(const QJsonObject &objet)
{
    return QString::fromUtf8(QJsonDocument(objet).toJson(QJsonDocument::Compact));
}

// The note to « #crew » queued for the user's verdict; the task waits on it.
ResultatTache differerNote(AppState &app, const TacheCrew &tache, const Mission &mission, const QString &titre)
{
    const QString cible = QStringLiteral("#crew");
    differerApprobation(app,
                        ActionEnAttente{
                            .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                            .agent = AgentKind::Verificateur,
                            .missionId = mission.id,
                            .tacheId = tache.id,
                            .categorie = ApprobationCategorie::McpEcriture,
                            .titre = titre,
                            .cible = cible,
                            .detail = compact({{QStringLiteral("canal"), cible}}),
                            .bloqueLaTache = true,
                            .creeeA = app.horloge().maintenant(),
                        },
                        [](bool) -> QCoro::Task<> { co_return; });
    return Resultats::BesoinHumain{Lf(QStringLiteral("en attente d'approbation : %@"), titre + QStringLiteral(" → ") + cible)};
}

} // namespace

namespace MissionsBench {

QString BoucleBrain::reponse(const QString &prompt)
{
    if (prompt.contains(u"depends_on"))
        return compact({
            {QStringLiteral("titre"), QStringLiteral("Rapport du crew")},
            {QStringLiteral("definition_of_done"),
             QJsonArray{QStringLiteral("le rapport existe"), QStringLiteral("le rapport est vérifié")}},
            {QStringLiteral("taches"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")},
                                    {QStringLiteral("role"), QStringLiteral("codeur")},
                                    {QStringLiteral("titre"), QStringLiteral("Écrire le rapport")},
                                    {QStringLiteral("depends_on"), QJsonArray{}}},
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("t2")},
                                    {QStringLiteral("role"), QStringLiteral("verificateur")},
                                    {QStringLiteral("titre"), QStringLiteral("Vérifier le rapport")},
                                    {QStringLiteral("depends_on"), QJsonArray{QStringLiteral("t1")}}}}},
        });
    if (prompt.contains(u"Definition of Done"))
        return compact({{QStringLiteral("satisfaits"), QJsonArray{1, 2}}, {QStringLiteral("taches"), QJsonArray{}}});
    if (prompt.contains(u"Work log:"))
        return compact({
            {QStringLiteral("objectif"), QStringLiteral("Rassembler les faits du crew avant le rapport")},
            {QStringLiteral("decisions"), QJsonArray{QStringLiteral("Partir du journal de chantier plutôt que de la mémoire longue")}},
            {QStringLiteral("marche"), QJsonArray{QStringLiteral("Le journal jsonl suffisait, aucun appel outil nécessaire")}},
            {QStringLiteral("echoue"), QJsonArray{}},
            {QStringLiteral("artefacts"), QJsonArray{QStringLiteral("rapport.md")}},
        });
    return {};
}

QCoro::Task<ResultatCerveau> BoucleBrain::complete(QString prompt, double, BrainTask) const
{
    co_return reponse(prompt);
}

QCoro::Task<ResultatTache> BoucleExecuteur::executer(TacheCrew tache, Mission)
{
    jouees.append(tache.titre);
    co_return ResultatTache{Resultats::Terminee{L(QStringLiteral("fait"))}};
}

} // namespace MissionsBench

QCoro::Task<ResultatTour> MissionBenchProposeur::prochainTour(ForgeContexteTour contexte)
{
    if (contexte.tour == 0) {
        const QJsonObject args{{QStringLiteral("chemin"), QStringLiteral("sortants/rapport.md")},
                               {QStringLiteral("contenu"),
                                QStringLiteral("# Rapport de mission\n\nCrew : chercheur, vérificateur, codeur.\n")}};
        co_return ForgeTour{ForgeTours::Appels{{ForgeAppelOutil{
            .id = QStringLiteral("w1"), .nom = QStringLiteral("ecrire_fichier"), .argsJSON = compact(args)}}}};
    }
    co_return ForgeTour{ForgeTours::Fin{
        .artefacts = {ForgeArtefact{.kind = ForgeArtefactKind::rapport,
                                    .nom = QStringLiteral("rapport.md"),
                                    .resume = L(QStringLiteral("rapport de mission"))}},
        .message = L(QStringLiteral("rapport écrit")),
    }};
}

QCoro::Task<ResultatTache> MissionBenchExecuteur::executer(TacheCrew tache, Mission mission)
{
    consignes.append(MissionContexte::consigne(tache, mission));
    if (tache.agent == AgentKind::Codeur)
        co_return co_await forger(tache);
    if (tache.agent != AgentKind::Verificateur)
        co_return ResultatTache{Resultats::Terminee{}};
    if (dejaDiffere.contains(tache.id)) {
        actionApprouvee = true;
        co_return ResultatTache{Resultats::Terminee{L(QStringLiteral("note publiée après approbation"))}};
    }
    dejaDiffere.insert(tache.id);
    co_return differerNote(app, tache, mission, L(QStringLiteral("Publier la note")));
}

QCoro::Task<ResultatTache> MissionBenchExecuteur::forger(TacheCrew tache)
{
    const auto chantier = ForgeChantier::creer(base, QUuid::createUuid(), tache.titre);
    if (!chantier)
        co_return ResultatTache{Resultats::Echec{chantier.error()}};
    const ForgeOutils outils{.chantier = *chantier, .minimise = true, .maxLignesApercu = 20, .maxCarResultat = 4000};
    // Held for the whole loop: the owner may swap the member while a turn is awaited.
    const std::shared_ptr<ForgeProposeur> proposeurDuTour = proposeur;
    const std::shared_ptr<bool> vivant = m_vivant;
    constexpr int tours = 4;
    ForgeContexteTour contexte{.mission = tache.titre, .resultats = {}, .tour = 0};
    for (int tour = 0; tour < tours; ++tour) {
        contexte.tour = tour;
        const ResultatTour reponse = co_await proposeurDuTour->prochainTour(contexte);
        if (!*vivant)
            co_return ResultatTache{Resultats::Echec{}};
        if (!reponse)
            co_return ResultatTache{Resultats::Echec{description(reponse.error())}};
        if (const auto *appels = std::get_if<ForgeTours::Appels>(&*reponse)) {
            for (const ForgeAppelOutil &appel : appels->appels)
                contexte.resultats.append(co_await outils.executer(appel));
            continue;
        }
        const QList<ForgeVerifie> verdicts =
            ForgeBoucle::verifier(std::get<ForgeTours::Fin>(*reponse).artefacts, *chantier);
        for (const ForgeVerifie &v : verdicts) {
            if (v.verdict.accepte()) {
                livraison = ForgeLivrable{v.artefact.nom, true, v.verdict.phrase, v.url};
                co_return ResultatTache{Resultats::Terminee{v.verdict.phrase}};
            }
        }
        co_return ResultatTache{Resultats::Echec{
            verdicts.isEmpty() ? L(QStringLiteral("aucun livrable vérifié")) : verdicts.first().verdict.phrase}};
    }
    co_return ResultatTache{Resultats::Echec{ForgeErreur::boucleEpuisee(tours).description()}};
}

QCoro::Task<ResultatTache> VeilleBenchExecuteur::executer(TacheCrew tache, Mission mission)
{
    jouees.append(tache.titre);
    if (tache.agent == AgentKind::Verificateur && !dejaDiffere.contains(tache.id)) {
        dejaDiffere.insert(tache.id);
        co_return differerNote(app, tache, mission, L(QStringLiteral("Publier la note de nuit")));
    }
    co_return ResultatTache{Resultats::Terminee{L(QStringLiteral("fait"))}};
}
