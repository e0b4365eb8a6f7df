#include "missions/MissionCalcul.h"

#include "kit/texte/Graphemes.h"
#include "missions/MissionGraphe.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace MissionCalcul {

bool enEchec(const TacheCrew &t)
{
    return t.etat == EtatTache::EnRevue && t.raison && !t.raison->trimmed().isEmpty();
}

bool criteresEnSuspens(const Mission &m)
{
    if (!m.dodApprouve || m.definitionOfDone.isEmpty() || m.taches.isEmpty())
        return false;
    const bool nonConfirme = std::any_of(m.definitionOfDone.begin(), m.definitionOfDone.end(),
                                         [](const CritereFin &c) { return !c.satisfait; });
    const bool clos = std::all_of(m.taches.begin(), m.taches.end(), [](const TacheCrew &x) {
        return x.etat == EtatTache::Terminee || x.etat == EtatTache::Annulee;
    });
    const bool uneFaite = std::any_of(m.taches.begin(), m.taches.end(),
                                      [](const TacheCrew &x) { return x.etat == EtatTache::Terminee; });
    return nonConfirme && clos && uneFaite;
}

EtatMission statut(const Mission &m)
{
    switch (m.statut) {
    case EtatMission::Annulee:
    case EtatMission::ArretTemps:
    case EtatMission::ArretBlocage:
        return m.statut;
    default:
        break;
    }
    const auto &t = m.taches;
    if (t.isEmpty())
        return EtatMission::Planifiee;
    const auto a = [&t](auto predicat) { return std::any_of(t.begin(), t.end(), predicat); };
    const bool toutesClos = std::all_of(t.begin(), t.end(), [](const TacheCrew &x) {
        return x.etat == EtatTache::Terminee || x.etat == EtatTache::Annulee;
    });
    if (toutesClos) {
        if (!a([](const TacheCrew &x) { return x.etat == EtatTache::Terminee; }))
            return EtatMission::Annulee;
        // Criteria never confirmed are not met: done only once the definition of done holds.
        return criteresEnSuspens(m) ? EtatMission::BesoinHumain : EtatMission::Terminee;
    }
    if (a([](const TacheCrew &x) { return x.etat == EtatTache::BesoinHumain || enEchec(x); }))
        return EtatMission::BesoinHumain;
    if (a([](const TacheCrew &x) { return x.etat != EtatTache::EnAttente; }))
        return EtatMission::EnCours;
    return EtatMission::Planifiee;
}

QString titreCourt(const QString &titre, int max)
{
    max = std::max(max, 1);
    const QString net = titre.trimmed();
    static const QRegularExpression coupures(QStringLiteral("[.\\n]"));
    const QStringList morceaux = net.split(coupures, Qt::SkipEmptyParts);
    const QString premier = (morceaux.isEmpty() ? net : morceaux.first()).trimmed();
    if (Graphemes::compter(premier) > max)
        return Graphemes::debut(premier, max - 1) + QStringLiteral("…");
    if (premier.isEmpty())
        return L(QStringLiteral("Mission"));
    return premier;
}

Progression progression(const Mission &m)
{
    const QList<QStringList> lesVagues = MissionGraphe::vagues(m.taches);
    QHash<QString, EtatTache> etats;
    for (auto it = m.taches.crbegin(); it != m.taches.crend(); ++it)
        etats.insert(it->id, it->etat); // the first task of an id wins
    const auto reglee = [&etats](const QString &id) {
        const EtatTache e = etats.value(id);
        return e == EtatTache::EnRevue || e == EtatTache::Terminee || e == EtatTache::Annulee;
    };
    qint64 courante = lesVagues.size();
    for (qsizetype i = 0; i < lesVagues.size(); ++i) {
        if (!std::all_of(lesVagues[i].begin(), lesVagues[i].end(), reglee)) {
            courante = i + 1;
            break;
        }
    }
    Progression p;
    p.vagues = std::max<qint64>(lesVagues.size(), 1);
    p.vague = std::min(courante, p.vagues);
    p.faites = std::count_if(m.taches.begin(), m.taches.end(),
                             [](const TacheCrew &t) { return t.etat == EtatTache::Terminee; });
    p.total = m.taches.size();
    p.fraction = p.total > 0 ? double(p.faites) / double(p.total) : 0.0;
    return p;
}

QString resume(const Mission &m)
{
    const Progression p = progression(m);
    QStringList parties{Lf(QStringLiteral("Vague %lld/%lld"), p.vague, p.vagues),
                        Lf(QStringLiteral("%lld tâches sur %lld"), p.faites, p.total)};
    const qint64 attendent = std::count_if(m.taches.begin(), m.taches.end(),
                                           [](const TacheCrew &t) { return t.etat == EtatTache::BesoinHumain; });
    if (attendent > 0)
        parties.append(Lf(QStringLiteral("%lld attend de vous"), attendent));
    const qint64 echecs = std::count_if(m.taches.begin(), m.taches.end(), enEchec);
    if (echecs > 0)
        parties.append(Lf(QStringLiteral("%lld en échec"), echecs));
    return parties.join(QStringLiteral(" · "));
}

} // namespace MissionCalcul
