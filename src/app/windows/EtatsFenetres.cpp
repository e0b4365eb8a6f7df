#include "windows/FenetreEtat.h"
#include "windows/SourceResume.h"

#include "shell/Traduction.h"

namespace {

struct LigneEtat {
    FenetreEtat etat;
    const char *raw;
    const char *libelle;
};
constexpr LigneEtat etats[] = {
    {FenetreEtat::travaille, "travaille", "travaille"},
    {FenetreEtat::besoinDeVous, "besoinDeVous", "besoin de vous"},
    {FenetreEtat::idle, "idle", "idle"},
};

constexpr const char *sources[] = {"aucune", "deterministe", "cascade", "local"};

} // namespace

namespace FenetreEtats {

QString toRaw(FenetreEtat etat)
{
    return QString::fromLatin1(etats[int(etat)].raw);
}

std::optional<FenetreEtat> fromRaw(const QString &raw)
{
    for (const LigneEtat &l : etats)
        if (raw == QLatin1StringView(l.raw))
            return l.etat;
    return std::nullopt;
}

QString libelle(FenetreEtat etat)
{
    return L(QString::fromUtf8(etats[int(etat)].libelle));
}

} // namespace FenetreEtats

namespace SourcesResume {

QString toRaw(SourceResume source)
{
    return QString::fromLatin1(sources[int(source)]);
}

std::optional<SourceResume> fromRaw(const QString &raw)
{
    for (int i = 0; i < int(std::size(sources)); ++i)
        if (raw == QLatin1StringView(sources[i]))
            return SourceResume(i);
    return std::nullopt;
}

} // namespace SourcesResume
