#include "memory/Lecons.h"

#include "kit/texte/Graphemes.h"
#include "memory/FichierTexte.h"
#include "memory/FrontMatterYAML.h"
#include "memory/KnowledgeSelect.h"
#include "memory/MemoireEntry.h"
#include "shell/Traduction.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

QString toRaw(PorteeLecon portee)
{
    switch (portee) {
    case PorteeLecon::globale:
        return QStringLiteral("globale");
    case PorteeLecon::agent:
        return QStringLiteral("agent");
    case PorteeLecon::mission:
        return QStringLiteral("mission");
    }
    return QStringLiteral("globale");
}

PorteeLecon porteeLeconFromRaw(const QString &raw)
{
    if (raw == u"agent")
        return PorteeLecon::agent;
    if (raw == u"mission")
        return PorteeLecon::mission;
    return PorteeLecon::globale;
}

QString libelle(PorteeLecon portee)
{
    return L(toRaw(portee));
}

MemoireEntry Lecon::memoireEntry() const
{
    MemoireEntry e;
    e.source = QStringLiteral("lecon");
    e.sourceId = id;
    e.artefact = titre + u'\n' + corps;
    QStringList reformulations;
    for (const QString &r : {titre, libelle(portee), agent})
        if (!r.isEmpty())
            reformulations.append(r);
    e.reformulations = reformulations.join(QStringLiteral(", "));
    e.brut = corps.isEmpty() ? e.artefact : corps;
    e.metadata.insert(QStringLiteral("portee"), toRaw(portee));
    if (!agent.isEmpty())
        e.metadata.insert(QStringLiteral("agent"), agent);
    if (!mission.isEmpty())
        e.metadata.insert(QStringLiteral("mission"), mission);
    return e;
}

namespace Lecons {

std::optional<QDateTime> lireDate(const QString &texte)
{
    static const QRegularExpression horodatage(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression jour(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (horodatage.match(texte).hasMatch()) {
        const QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
        if (d.isValid())
            return d.toUTC();
    }
    if (jour.match(texte).hasMatch()) {
        const QDate d = QDate::fromString(texte, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::LocalTime);
    }
    return std::nullopt;
}

QString ecrireDate(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

std::optional<Lecon> parse(const QString &texte, const QString &id, const QString &chemin)
{
    const auto [fm, corpsBrut] = FrontMatterYAML::parse(texte);
    Lecon l;
    l.id = id;
    l.chemin = chemin;
    l.corps = corpsBrut.trimmed();
    l.titre = fm.texte(QStringLiteral("titre"))
                  .value_or(fm.texte(QStringLiteral("title"))
                                .value_or(FichierTexte::sansDieses(l.corps.section(u'\n', 0, 0))));
    if (l.titre.isEmpty() && l.corps.isEmpty())
        return std::nullopt;
    const auto date = fm.texte(QStringLiteral("date"));
    l.date = (date ? lireDate(*date) : std::nullopt).value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    l.agent = fm.texte(QStringLiteral("agent")).value_or(QString());
    l.mission = fm.texte(QStringLiteral("mission")).value_or(QString());
    const auto portee = fm.texte(QStringLiteral("portee"));
    const auto valeur = portee ? portee : fm.texte(QStringLiteral("scope"));
    l.portee = valeur ? porteeLeconFromRaw(valeur->toLower()) : PorteeLecon::globale;
    return l;
}

QString markdown(const Lecon &l)
{
    QStringList lignes{QStringLiteral("---"), QStringLiteral("date: ") + ecrireDate(l.date),
                       QStringLiteral("titre: ") + FichierTexte::uneLigne(l.titre),
                       QStringLiteral("portee: ") + toRaw(l.portee)};
    if (!l.agent.isEmpty())
        lignes.append(QStringLiteral("agent: ") + FichierTexte::uneLigne(l.agent));
    if (!l.mission.isEmpty())
        lignes.append(QStringLiteral("mission: ") + FichierTexte::uneLigne(l.mission));
    lignes.append(QStringLiteral("---"));
    return lignes.join(u'\n') + QStringLiteral("\n\n") + l.corps.trimmed() + u'\n';
}

QString slug(const QString &titre, const QDateTime &date)
{
    const QStringList mots = KnowledgeSelect::mots(titre);
    const QString texte = mots.isEmpty() ? QStringLiteral("lecon") : Graphemes::debut(mots.join(u'-'), 48);
    return date.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) + u'-' + texte;
}

QList<Lecon> pertinentes(const QList<Lecon> &lecons, const QString &prompt, std::optional<AgentKind> agent,
                         qsizetype k)
{
    QStringList mots = KnowledgeSelect::tokens(prompt);
    mots.removeDuplicates();
    QList<std::pair<double, Lecon>> notes;
    for (const Lecon &l : lecons) {
        if (agent && !l.agent.isEmpty() && l.agent != toRaw(*agent))
            continue;
        double score = 0;
        if (!mots.isEmpty()) {
            const QStringList titre = KnowledgeSelect::tokens(l.titre);
            const QStringList portee = KnowledgeSelect::tokens(toRaw(l.portee));
            const QStringList corps = KnowledgeSelect::tokens(l.corps);
            for (const QString &w : mots)
                score += 3.0 * KnowledgeSelect::matchCount(w, titre) +
                         3.0 * KnowledgeSelect::matchCount(w, portee) + KnowledgeSelect::matchCount(w, corps);
        }
        if (l.portee == PorteeLecon::globale)
            score += 0.5;
        if (score > 0)
            notes.append({score, l});
    }
    std::stable_sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        if (a.second.date != b.second.date)
            return a.second.date > b.second.date;
        return a.second.id < b.second.id;
    });
    QList<Lecon> choisies;
    for (const auto &n : notes) {
        if (choisies.size() >= k)
            break;
        choisies.append(n.second);
    }
    return choisies;
}

} // namespace Lecons
