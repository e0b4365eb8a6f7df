#include "intents/RapportsParles.h"

#include "shell/Traduction.h"

namespace {

QString motCategorie(ApprobationCategorie c)
{
    switch (c) {
    case ApprobationCategorie::McpEcriture: return L(QStringLiteral("écriture"));
    case ApprobationCategorie::Livraison: return L(QStringLiteral("livraison"));
    case ApprobationCategorie::Navigateur: return L(QStringLiteral("navigateur"));
    case ApprobationCategorie::Autre: return L(QStringLiteral("action"));
    }
    return {};
}

} // namespace

namespace AnnonceADE {

std::optional<QString> revueApprobations(const QList<ActionEnAttente> &attentes)
{
    if (attentes.isEmpty())
        return std::nullopt;
    QStringList parties;
    for (ApprobationCategorie c : {ApprobationCategorie::McpEcriture, ApprobationCategorie::Livraison,
                                   ApprobationCategorie::Navigateur, ApprobationCategorie::Autre}) {
        const auto n = std::count_if(attentes.begin(), attentes.end(),
                                     [c](const ActionEnAttente &a) { return a.categorie == c; });
        if (n > 0)
            parties << QString::number(n) + u' ' + motCategorie(c);
    }
    return Lf(QStringLiteral("%lld action(s) attendent : %@. Je lis ?"), qint64(attentes.size()),
              parties.join(QStringLiteral(", ")));
}

std::optional<QString> revueLecons(int nombre)
{
    if (nombre <= 0)
        return std::nullopt;
    if (nombre == 1)
        return L(QStringLiteral("J'ai retenu une leçon, je vous la lis ?"));
    return Lf(QStringLiteral("J'ai retenu %lld leçons, je vous les lis ?"), qint64(nombre));
}

QString lectureApprobations(const QList<ActionEnAttente> &attentes, int max)
{
    if (attentes.isEmpty())
        return L(QStringLiteral("Rien n'attend."));
    QStringList parties;
    for (const ActionEnAttente &a : attentes.mid(0, max)) {
        QString p = a.titre;
        if (a.cible && !a.cible->isEmpty())
            p += QStringLiteral(" — ") + *a.cible;
        parties << p;
    }
    QString texte = parties.join(QStringLiteral(" ; "));
    if (attentes.size() > max)
        texte += Lf(QStringLiteral(" ; et %lld de plus."), qint64(attentes.size() - max));
    else
        texte += u'.';
    return texte;
}

QString lectureLecons(const QStringList &titres, int max)
{
    if (titres.isEmpty())
        return L(QStringLiteral("Aucune leçon."));
    return titres.mid(0, max).join(QStringLiteral(" ; ")) + u'.';
}

} // namespace AnnonceADE

namespace JournalParle {

QStringList dernieres(const QList<HistoryEntry> &historique, int max)
{
    QStringList textes;
    for (const HistoryEntry &h : historique.mid(0, max))
        textes << h.text;
    return textes;
}

QString phrase(const QList<HistoryEntry> &historique, int max)
{
    const QStringList textes = dernieres(historique, max);
    if (textes.isEmpty())
        return L(QStringLiteral("Rien dans l'historique pour l'instant."));
    return textes.join(QStringLiteral(". ")) + u'.';
}

QString toast(const QList<HistoryEntry> &historique)
{
    if (historique.isEmpty())
        return L(QStringLiteral("Historique vide"));
    const QString premiere = historique.first().text;
    if (historique.size() == 1)
        return premiere;
    if (historique.size() == 2)
        return premiere + QStringLiteral(" · ") + L(QStringLiteral("1 ligne avant"));
    return premiere + QStringLiteral(" · ") + Lf(QStringLiteral("%lld lignes avant"), qint64(historique.size() - 1));
}

} // namespace JournalParle

namespace IssuesParlees {

QString toast(const QList<Integrations::LinearIssueSummary> &issues)
{
    if (issues.isEmpty())
        return L(QStringLiteral("Linear — aucune issue"));
    return Lf(QStringLiteral("Linear · %lld — %@ %@"), qint64(issues.size()), issues.first().identifier,
              issues.first().title);
}

QString phrase(const QList<Integrations::LinearIssueSummary> &issues, int max)
{
    if (issues.isEmpty())
        return L(QStringLiteral("Aucune issue Linear ouverte."));
    QStringList parties;
    for (const auto &i : issues.mid(0, max))
        parties << Lf(QStringLiteral("%@ %@, en %@"), i.identifier, i.title, i.stateName);
    return Lf(QStringLiteral("%lld issues. "), qint64(issues.size())) + parties.join(QStringLiteral(". ")) + u'.';
}

} // namespace IssuesParlees
