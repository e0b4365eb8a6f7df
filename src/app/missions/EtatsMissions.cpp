#include "missions/Attention.h"
#include "missions/EtatMission.h"
#include "missions/EtatTache.h"
#include "missions/ExecuteurCible.h"

#include "shell/Traduction.h"

namespace {

template <typename E> struct Ligne {
    E valeur;
    const char *raw;
    const char *libelle;
};

constexpr Ligne<EtatTache> lignesTache[] = {
    {EtatTache::EnAttente, "en_attente", "en attente"},
    {EtatTache::Revendiquee, "revendiquee", "revendiquée"},
    {EtatTache::Active, "active", "active"},
    {EtatTache::BesoinHumain, "besoin_humain", "besoin de vous"},
    {EtatTache::RateLimited, "rate_limited", "fenêtre épuisée"},
    {EtatTache::EnRevue, "en_revue", "en revue"},
    {EtatTache::Terminee, "terminee", "terminée"},
    {EtatTache::Annulee, "annulee", "annulée"},
};

constexpr Ligne<EtatMission> lignesMission[] = {
    {EtatMission::Planifiee, "planifiee", "planifiée"},
    {EtatMission::EnCours, "en_cours", "en cours"},
    {EtatMission::BesoinHumain, "besoin_humain", "besoin de vous"},
    {EtatMission::Terminee, "terminee", "terminée"},
    {EtatMission::Annulee, "annulee", "annulée"},
    {EtatMission::ArretTemps, "arret_temps", "arrêtée — temps épuisé"},
    {EtatMission::ArretBlocage, "arret_blocage", "arrêtée — ça tourne en rond"},
};

constexpr Ligne<Attention> lignesAttention[] = {
    {Attention::Repos, "repos", nullptr},
    {Attention::Travaille, "travaille", nullptr},
    {Attention::BesoinDeVous, "besoinDeVous", nullptr},
    {Attention::Fini, "fini", nullptr},
};

constexpr Ligne<ExecuteurCible> lignesExecuteur[] = {
    {ExecuteurCible::Auto, "auto", nullptr},
    {ExecuteurCible::Forge, "forge", nullptr},
    {ExecuteurCible::ClaudeHeadless, "claude-headless", nullptr},
};

template <typename E, std::size_t N> const Ligne<E> &ligne(const Ligne<E> (&table)[N], E valeur)
{
    for (const auto &l : table)
        if (l.valeur == valeur)
            return l;
    return table[0];
}

template <typename E, std::size_t N> std::optional<E> depuis(const Ligne<E> (&table)[N], const QString &raw)
{
    for (const auto &l : table)
        if (raw == QLatin1StringView(l.raw))
            return l.valeur;
    return std::nullopt;
}

} // namespace

QString toRaw(EtatTache etat)
{
    return QString::fromLatin1(ligne(lignesTache, etat).raw);
}

std::optional<EtatTache> etatTacheFromRaw(const QString &raw)
{
    return depuis(lignesTache, raw);
}

QString libelle(EtatTache etat)
{
    return L(QString::fromUtf8(ligne(lignesTache, etat).libelle));
}

QString toRaw(EtatMission etat)
{
    return QString::fromLatin1(ligne(lignesMission, etat).raw);
}

std::optional<EtatMission> etatMissionFromRaw(const QString &raw)
{
    return depuis(lignesMission, raw);
}

QString libelle(EtatMission etat)
{
    return L(QString::fromUtf8(ligne(lignesMission, etat).libelle));
}

QString toRaw(Attention attention)
{
    return QString::fromLatin1(ligne(lignesAttention, attention).raw);
}

std::optional<Attention> attentionFromRaw(const QString &raw)
{
    return depuis(lignesAttention, raw);
}

QString toRaw(ExecuteurCible cible)
{
    return QString::fromLatin1(ligne(lignesExecuteur, cible).raw);
}

std::optional<ExecuteurCible> executeurCibleFromRaw(const QString &raw)
{
    return depuis(lignesExecuteur, raw);
}
