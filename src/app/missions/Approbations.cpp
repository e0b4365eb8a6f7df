#include "missions/Approbations.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <algorithm>

namespace Approbations {

namespace {

bool lettre(const QString &texte, qsizetype i)
{
    return i >= 0 && i < texte.size() && texte[i].isLetterOrNumber();
}

} // namespace

bool contientMot(const QString &texte, const QString &mot)
{
    if (mot.isEmpty())
        return false;
    for (qsizetype ou = texte.indexOf(mot); ou >= 0; ou = texte.indexOf(mot, ou + 1))
        if (!lettre(texte, ou - 1) && !lettre(texte, ou + mot.size()))
            return true;
    return false;
}

QList<Decision> decider(const QList<ActionEnAttente> &lot, const RegleApprobation &regle)
{
    QStringList exceptions;
    for (const QString &e : regle.sauf) {
        const QString plie = Pliage::plier(e);
        if (plie.size() >= 2)
            exceptions.append(plie);
    }
    QStringList motifs;
    if (const auto *seulement = std::get_if<RegleApprobation::Portee::Seulement>(&regle.portee.cas))
        for (const QString &m : seulement->motifs) {
            const QString plie = Pliage::plier(m);
            if (plie.size() >= 2)
                motifs.append(plie);
        }

    QList<Decision> sortie;
    for (const ActionEnAttente &a : lot) {
        // Exceptions match plainly, detail included: they can only refuse.
        const QString cherchable = a.texteCherchable();
        const bool exclue = std::any_of(exceptions.begin(), exceptions.end(),
                                        [&cherchable](const QString &e) { return cherchable.contains(e); });
        bool oui = false;
        if (!exclue) {
            if (std::holds_alternative<RegleApprobation::Portee::Tout>(regle.portee.cas)) {
                oui = true;
            } else if (!motifs.isEmpty()) {
                // A word that approves must stand whole in what the action says of itself
                // (not in its detail): « deploy » never approves « redeployment ».
                const QString texteRegle = a.texteRegle();
                oui = std::any_of(motifs.begin(), motifs.end(),
                                  [&texteRegle](const QString &m) { return contientMot(texteRegle, m); });
            }
        }
        sortie.append({a.id, oui ? DecisionApprobation::Approuver : DecisionApprobation::Refuser});
    }
    return sortie;
}

QStringList exclusionsOrphelines(const QList<ActionEnAttente> &lot, const RegleApprobation &regle)
{
    QStringList cherchables;
    for (const ActionEnAttente &a : lot)
        cherchables.append(a.texteCherchable());
    QStringList sortie;
    for (const QString &e : regle.sauf) {
        const QString plie = Pliage::plier(e);
        const bool trouve = plie.size() >= 2 && std::any_of(cherchables.begin(), cherchables.end(),
                                                            [&plie](const QString &c) { return c.contains(plie); });
        if (!trouve)
            sortie.append(e);
    }
    return sortie;
}

QString resume(const QList<Decision> &decisions)
{
    const qint64 n = decisions.size();
    const qint64 a = std::count_if(decisions.begin(), decisions.end(),
                                   [](const Decision &d) { return estUnOui(d.decision); });
    if (a == n)
        return Lf(QStringLiteral("%lld action(s) approuvée(s)."), n);
    if (a > 0)
        return Lf(QStringLiteral("%lld approuvée(s), %lld refusée(s)."), a, n - a);
    return Lf(QStringLiteral("%lld action(s) refusée(s)."), n);
}

} // namespace Approbations
