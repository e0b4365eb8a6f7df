#include "background/VeilleLogic.h"

#include "shell/Traduction.h"

#include <QDir>

#include <cmath>

namespace SourceVeille {

QString libelle(const QString &source)
{
    if (source == u"reprise")
        return L(QStringLiteral("reprise"));
    if (source == u"distillation")
        return L(QStringLiteral("distillation"));
    if (source == u"revue")
        return L(QStringLiteral("revue"));
    return L(QStringLiteral("préparation"));
}

} // namespace SourceVeille

namespace VeilleLogic {

namespace {

double plusTendue(const BrainQuota &q)
{
    const auto f = q.fenetreLaPlusTendue();
    return f ? f->pourcentUtilise : 0;
}

} // namespace

PlanVeille plan(const QList<Mission> &missions, const QSet<QString> &deja, int budgetReprises, int budgetDistillations)
{
    PlanVeille p;
    const auto ajouter = [&](QList<PlanVeille::Acte> &liste, int budget, const PlanVeille::Acte &acte) {
        if (budget < 0 || liste.size() >= budget)
            ++p.horsBudget;
        else
            liste.append(acte);
    };
    for (const Mission &m : missions) {
        if (m.statut == EtatMission::Terminee || m.statut == EtatMission::Annulee)
            continue;
        for (const TacheCrew &t : m.taches) {
            const PlanVeille::Acte acte{m.id, t.id, t.titre};
            if (t.etat == EtatTache::Terminee) {
                if (!deja.contains(QStringLiteral("distillation:") + t.id))
                    ajouter(p.distillations, budgetDistillations, acte);
            } else if (t.etat == EtatTache::EnRevue) {
                if (!deja.contains(QStringLiteral("revue:") + t.id))
                    p.revues.append(acte);
            } else if (t.etat == EtatTache::EnAttente && t.reprenable) {
                if (!deja.contains(QStringLiteral("reprise:") + t.id))
                    ajouter(p.reprises, budgetReprises, acte);
            }
        }
    }
    return p;
}

bool fenetreSuffisante(const QList<BrainQuota> &quotas, double seuil)
{
    bool uneFenetre = false;
    for (const BrainQuota &q : quotas) {
        if (q.fenetres.isEmpty())
            continue;
        uneFenetre = true;
        if (100 - plusTendue(q) >= seuil)
            return true;
    }
    return !uneFenetre;
}

QString ligneAbstention(const QList<BrainQuota> &quotas)
{
    const BrainQuota *pire = nullptr;
    for (const BrainQuota &q : quotas) {
        if (q.fenetres.isEmpty() && !q.soldeUSD)
            continue;
        if (!pire || plusTendue(q) > plusTendue(*pire))
            pire = &q;
    }
    if (!pire)
        return L(QStringLiteral("Fenêtre d'abonnement trop courte — aucune relance cette nuit."));
    QStringList mots = pire->brain.split(u' ');
    for (QString &m : mots)
        if (!m.isEmpty())
            m = m.left(1).toUpper() + m.mid(1);
    const double pourcent = plusTendue(*pire);
    const qint64 arrondi = std::isfinite(pourcent) ? qint64(std::llround(pourcent)) : 0;
    return Lf(QStringLiteral("Fenêtre trop courte (%@ à %lld %%) — aucune relance cette nuit."), mots.join(u' '), arrondi);
}

} // namespace VeilleLogic

namespace RevueLocale {

Verdict lire(const TacheCrew &tache)
{
    QStringList noms;
    if (tache.chantierChemin)
        noms = QDir(QDir(*tache.chantierChemin).filePath(QStringLiteral("sortants")))
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return verdict(tache.titre, std::move(noms), tache.raison);
}

Verdict verdict(const QString &titre, QStringList livrables, const std::optional<QString> &raison)
{
    livrables.sort();
    if (!livrables.isEmpty())
        return {true, Lf(QStringLiteral("%@ — %lld livrable(s) prêt(s) à valider"), titre, qint64(livrables.size())),
                livrables};
    if (raison && !raison->trimmed().isEmpty())
        return {false, Lf(QStringLiteral("%@ — à arbitrer : %@"), titre, *raison), {}};
    return {false, Lf(QStringLiteral("%@ — aucun livrable dans le chantier"), titre), {}};
}

} // namespace RevueLocale
