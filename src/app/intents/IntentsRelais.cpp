#include "intents/Intents.h"

#include "background/RelaisGrammaire.h"

#include <algorithm>

// Relay rules dictated, cancelled or listed, and a refusal given with its reason.
namespace Intents {

std::optional<RelaisDicte> relaisDicte(const QString &brut, const QStringList &sessions)
{
    return RelaisGrammaire::parse(brut, sessions);
}

std::optional<QString> relaisAnnule(const QString &brut)
{
    return RelaisGrammaire::annulation(brut);
}

bool relaisListes(const QString &brut)
{
    return RelaisGrammaire::listage(brut);
}

std::optional<std::pair<QString, QString>> refusMotive(const QString &brut)
{
    static const QStringList verbes{"refuse", "refuser", "rejette", "rejeter", "reject", "deny", "decline"};
    static const QStringList separateurs{" parce que ", " parce qu ", " car ", " because ", " since "};
    static const QStringList articles{"le ", "la ", "les ", "l ", "the "};
    const QString t = plier(brut);
    const auto commencePar = [](const QString &texte, const QStringList &liste) {
        return std::find_if(liste.begin(), liste.end(), [&](const QString &m) { return texte.startsWith(m); });
    };
    QStringList verbesSuivis;
    for (const QString &v : verbes)
        verbesSuivis.append(v + u' ');
    if (commencePar(t, verbesSuivis) == verbesSuivis.end())
        return std::nullopt;
    for (const QString &s : separateurs) {
        const qsizetype i = t.indexOf(s);
        if (i < 0)
            continue;
        const QString raison = t.mid(i + s.size()).trimmed();
        if (raison.isEmpty())
            return std::nullopt;
        QString tete = t.left(i);
        if (const auto v = commencePar(tete, verbesSuivis); v != verbesSuivis.end())
            tete = tete.mid(v->size());
        if (const auto a = commencePar(tete, articles); a != articles.end())
            tete = tete.mid(a->size());
        return std::pair{tete.trimmed(), raison};
    }
    return std::nullopt;
}

} // namespace Intents
