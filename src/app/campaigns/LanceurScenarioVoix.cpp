#include "campaigns/LanceurScenarioVoix.h"

#include "campaigns/HorlogesCampagne.h"
#include "memory/FichierTexte.h"
#include "shell/AutotestsLancement.h"

namespace LanceurScenarioVoix {

namespace {

ResultatScenario sansJeu(DialecteRealtime d, QStringList ecarts)
{
    return {.dialecte = d, .payloads = {}, .metriques = {}, .ecarts = std::move(ecarts)};
}

} // namespace

DialecteRealtime dialecte(const QList<LigneScenario::Ligne> &lignes)
{
    for (const LigneScenario::Ligne &l : lignes)
        if (const auto *d = std::get_if<LigneScenario::Dialecte>(&l))
            return d->dialecte;
    return DialecteRealtime::openai;
}

ResultatScenario jouer(const QString &texte, std::shared_ptr<HorlogeVoix> horloge)
{
    const ScenarioVoix::Lecture lecture = ScenarioVoix::lire(texte);
    const DialecteRealtime d = dialecte(lecture.lignes);
    if (!lecture.erreurs.isEmpty())
        return sansJeu(d, lecture.erreurs);
    return SeanceVoixScriptee::creer(d, std::move(horloge), seuilWatchdog)->jouer(lecture.lignes);
}

ResultatScenario jouerFichier(const QString &fichier)
{
    const auto texte = FichierTexte::lireUtf8(fichier);
    if (!texte)
        return sansJeu(DialecteRealtime::openai, {QStringLiteral("fichier illisible: ") + fichier});
    return jouer(*texte, std::make_shared<HorlogeVoix>(ScenarioVoix::instantAnnonces()));
}

void installer()
{
    AutotestsLancement::lanceurs().scenarioVoix = [](const QString &fichier) {
        return jouerFichier(fichier).ligne();
    };
}

} // namespace LanceurScenarioVoix
