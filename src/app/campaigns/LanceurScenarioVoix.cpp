#include "campaigns/LanceurScenarioVoix.h"

#include "campaigns/HorlogesCampagne.h"
#include "shell/AutotestsLancement.h"

#include <QFile>
#include <QStringDecoder>

namespace LanceurScenarioVoix {

namespace {

ResultatScenario sansJeu(DialecteRealtime d, QStringList ecarts)
{
    return {.dialecte = d, .payloads = {}, .metriques = {}, .ecarts = std::move(ecarts)};
}

std::optional<QString> texteUtf8(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8(octets);
    if (utf8.hasError())
        return std::nullopt;
    return texte;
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
    const auto texte = texteUtf8(fichier);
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
