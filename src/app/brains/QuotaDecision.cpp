#include "brains/QuotaDecision.h"

#include "shell/Traduction.h"

#include <algorithm>

namespace QuotaDecision {

namespace {

std::optional<QDateTime> finDePause(const QMap<QString, BackendEtat> &etats, const QString &id, const QDateTime &now)
{
    const auto it = etats.constFind(id);
    if (it == etats.cend())
        return std::nullopt;
    if (const auto *p = std::get_if<Backend::EnPause>(&*it); p && p->indice.reprise > now)
        return p->indice.reprise;
    return std::nullopt;
}

} // namespace

QStringList filtrer(const QStringList &plan, const QMap<QString, BackendEtat> &etats, const QDateTime &now)
{
    QStringList libres;
    QList<std::pair<QDateTime, qsizetype>> enPause;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (const auto fin = finDePause(etats, plan[i], now))
            enPause.append({*fin, i});
        else
            libres.append(plan[i]);
    }
    std::stable_sort(enPause.begin(), enPause.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[fin, i] : enPause)
        libres.append(plan[i]);
    return libres;
}

std::optional<QDateTime> prochaineReprise(const QMap<QString, BackendEtat> &etats, const QDateTime &now)
{
    std::optional<QDateTime> plusTot;
    for (auto it = etats.cbegin(); it != etats.cend(); ++it)
        if (const auto fin = finDePause(etats, it.key(), now); fin && (!plusTot || *fin < *plusTot))
            plusTot = fin;
    return plusTot;
}

QString capitaliser(const QString &id)
{
    QString resultat = id.toLower();
    bool debut = true;
    for (QChar &c : resultat) {
        if (debut && c.isLetterOrNumber())
            c = c.toUpper();
        debut = c.isSpace();
    }
    return resultat;
}

QString traceBascule(const QString &prefere, const std::optional<QString> &remplacant, const QString &raison)
{
    if (!remplacant || *remplacant == prefere)
        return Lf(QStringLiteral("Chef : %@ est en pause (%@) et aucun autre cerveau n'est libre."), capitaliser(prefere), raison);
    return Lf(QStringLiteral("Chef : fenêtre %@ épuisée (%@), je passe par %@."), capitaliser(prefere), raison,
              capitaliser(*remplacant));
}

QString promptReprise()
{
    static const QString texte = L(QStringLiteral("La fenêtre a reset. Reprends la tâche où tu en étais."));
    return texte;
}

QString missionReprise(const QString &tache)
{
    const QString propre = tache.trimmed();
    return propre.isEmpty() ? promptReprise() : promptReprise() + QStringLiteral("\n\n") + propre;
}

QStringList echus(const QMap<QString, BackendEtat> &etats, const QDateTime &now)
{
    QStringList ids;
    for (auto it = etats.cbegin(); it != etats.cend(); ++it)
        if (const auto *p = std::get_if<Backend::EnPause>(&*it); p && p->indice.reprise <= now)
            ids.append(it.key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QStringList appliquerReprises(QMap<QString, BackendEtat> &etats, const QDateTime &now)
{
    const QStringList ids = echus(etats, now);
    for (const QString &id : ids)
        etats[id] = Backend::Disponible{};
    return ids;
}

} // namespace QuotaDecision
