#include "cards/CarteMemoire.h"

#include "shell/AppLanguage.h"
#include "shell/Traduction.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace CarteMemoire {

QString titre(const MemoireHit &hit)
{
    if (hit.source == u"tache")
        return Lf(QStringLiteral("Cas %@"), hit.sourceId);
    return hit.sourceId;
}

QString score(double valeur)
{
    return QString::number(valeur, 'f', 3);
}

QString date(const QDateTime &moment)
{
    static const QLocale locale = Langue::effective() == AppLanguage::En ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                         : QLocale(QLocale::French, QLocale::France);
    return locale.toString(moment, QStringLiteral("dd/MM/yy"));
}

std::optional<QString> quiSait(const QList<MemoireHit> &hits)
{
    QSet<QString> vus;
    QStringList noms;
    for (const MemoireHit &h : hits) {
        const QString agent = h.metadata.value(QStringLiteral("agent"));
        if (!agent.isEmpty() && !vus.contains(agent)) {
            vus.insert(agent);
            noms.append(agent);
        }
    }
    if (noms.size() < 2)
        return std::nullopt;
    // Plain code-point order: QString's operator<, not the locale's collation.
    std::sort(noms.begin(), noms.end());
    return Lf(QStringLiteral("Qui sait : %@"), noms.join(QStringLiteral(", ")));
}

QString cleFiche(const MemoireHit &hit)
{
    return QStringLiteral("fiche:") + hit.source + u'/' + hit.sourceId;
}

QString cleLecon(const QString &leconId)
{
    return QStringLiteral("lecon:") + leconId;
}

void Edition::basculer(const QString &cle, const QString &texte)
{
    if (edite == cle) {
        edite.reset();
        return;
    }
    edite = cle;
    brouillon = texte;
}

bool reinjectable(const QString &sourceId)
{
    if (sourceId.isEmpty() || sourceId.size() > 128)
        return false;
    return std::all_of(sourceId.cbegin(), sourceId.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
               u == u'-' || u == u'.' || u == u':';
    });
}

QString demandeReprise(const QString &sourceId)
{
    return QStringLiteral("reprends le cas ") + sourceId;
}

} // namespace CarteMemoire
