#include "transcripts/LecteurClaude.h"

#include "kit/json/EntierJSON.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"
#include "transcripts/CibleJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace LecteurClaude {

namespace {

using namespace EvenementRollout;

qint64 entier(const QJsonObject &o, QLatin1StringView cle)
{
    return EntierJSON::exact(o.value(cle)).value_or(0);
}

std::optional<Evenement> occupation(const QJsonObject &usage)
{
    qint64 somme = 0;
    for (const char *cle : {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"})
        if (__builtin_add_overflow(somme, entier(usage, QLatin1StringView(cle)), &somme))
            return std::nullopt; // no context holds that many tokens: the line is not a usage
    if (somme <= 0)
        return std::nullopt;
    return Usage{somme, 0};
}

std::optional<Evenement> lireBloc(const QJsonObject &bloc)
{
    const QJsonValue type = bloc.value(QLatin1StringView("type"));
    if (!type.isString())
        return Inconnu{QStringLiteral("bloc")};
    const QString t = type.toString();
    if (t == u"text") {
        const QString texte = bloc.value(QLatin1StringView("text")).toString();
        if (texte.isEmpty())
            return std::nullopt;
        return Prose{texte};
    }
    if (t == u"thinking") {
        const QString texte = bloc.value(QLatin1StringView("thinking")).toString();
        if (texte.isEmpty())
            return Inconnu{QStringLiteral("thinking(vide)")};
        return Pensee{texte};
    }
    if (t == u"tool_use") {
        const QJsonValue nomV = bloc.value(QLatin1StringView("name"));
        const QString nom = nomV.isString() ? nomV.toString() : QStringLiteral("?");
        const QJsonObject entree = bloc.value(QLatin1StringView("input")).toObject();
        const QJsonValue chemin = entree.value(QLatin1StringView("file_path"));
        return Outil{bloc.value(QLatin1StringView("id")).toString(), genrePour(nom), titrePour(nom, entree),
                     QStringLiteral("completed"),
                     chemin.isString() ? std::optional(chemin.toString()) : std::nullopt};
    }
    return Inconnu{t};
}

QString texteDe(const QJsonObject &entree, QLatin1StringView cle)
{
    const QJsonValue v = entree.value(cle);
    return v.isString() ? v.toString() : QString();
}

QString premierOuSecond(const QJsonObject &entree, QLatin1StringView premier, QLatin1StringView second)
{
    return texteDe(entree, entree.contains(premier) ? premier : second);
}

} // namespace

EvenementsJournal lire(const QByteArray &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1StringView("type"));
    if (!type.isString())
        return {};
    if (o.value(QLatin1StringView("isSidechain")) == QJsonValue(true))
        return {};
    const QJsonValue message = o.value(QLatin1StringView("message"));
    if (message.isObject()) {
        const QJsonObject m = message.toObject();
        if (type.toString() == u"user") {
            const QJsonValue contenu = m.value(QLatin1StringView("content"));
            return contenu.isString() ? EvenementsJournal{Moi{contenu.toString()}} : EvenementsJournal{};
        }
        if (type.toString() == u"assistant") {
            EvenementsJournal evenements;
            if (const QJsonValue usage = m.value(QLatin1StringView("usage")); usage.isObject())
                if (auto e = occupation(usage.toObject()))
                    evenements.push_back(*e);
            const QJsonArray contenu = m.value(QLatin1StringView("content")).toArray();
            if (!contenu.isEmpty() && contenu.first().isObject())
                if (auto e = lireBloc(contenu.first().toObject()))
                    evenements.push_back(*e);
            return evenements;
        }
        return {};
    }
    const QString cwd = o.value(QLatin1StringView("cwd")).toString();
    return cwd.isEmpty() ? EvenementsJournal{} : EvenementsJournal{Chantier{cwd}};
}

QString genrePour(const QString &nom)
{
    if (nom.startsWith(QStringLiteral("mcp__")))
        return QStringLiteral("execute");
    static const QList<std::pair<QStringList, QString>> table{
        {{"Read", "NotebookEdit"}, QStringLiteral("read")},
        {{"Grep", "Glob", "Agent", "Explore", "ToolSearch", "TaskList", "TaskGet"}, QStringLiteral("search")},
        {{"Edit", "Write", "Artifact"}, QStringLiteral("edit")},
        {{"Bash", "BashOutput", "Skill", "SendMessage", "Workflow"}, QStringLiteral("execute")},
        {{"WebFetch", "WebSearch"}, QStringLiteral("fetch")},
    };
    for (const auto &[noms, genre] : table)
        if (noms.contains(nom))
            return genre;
    return QStringLiteral("other");
}

QString titrePour(const QString &nom, const QJsonObject &entree)
{
    if (nom.startsWith(QStringLiteral("mcp__"))) {
        const QStringList morceaux = nom.mid(5).split(QStringLiteral("__"));
        if (morceaux.size() < 2)
            return nom.mid(5);
        return morceaux.first() + QStringLiteral(" · ") + morceaux.mid(1).join(u' ');
    }
    QString a;
    if (nom == u"Bash")
        a = texteDe(entree, QLatin1StringView("command"));
    else if (nom == u"Grep" || nom == u"Glob")
        a = texteDe(entree, QLatin1StringView("pattern"));
    else if (nom == u"WebFetch" || nom == u"WebSearch")
        a = premierOuSecond(entree, QLatin1StringView("url"), QLatin1StringView("query"));
    else if (nom == u"Skill")
        a = texteDe(entree, QLatin1StringView("skill"));
    else if (nom == u"Agent" || nom == u"TaskCreate" || nom == u"TaskUpdate")
        a = premierOuSecond(entree, QLatin1StringView("description"), QLatin1StringView("prompt"));
    else if (nom == u"ToolSearch")
        a = texteDe(entree, QLatin1StringView("query"));
    else if (nom == u"AskUserQuestion")
        a = L(QStringLiteral("une question posée"));
    else if (nom == u"SendMessage")
        a = texteDe(entree, QLatin1StringView("to"));
    else {
        // The file's name: what follows the last slash.
        a = texteDe(entree, QLatin1StringView("file_path"));
        a = a.mid(a.lastIndexOf(u'/') + 1);
    }
    // The first line that holds something (none: the text as it is).
    qsizetype debut = 0, fin;
    while ((fin = a.indexOf(u'\n', debut)) == debut)
        debut = fin + 1;
    const QString ligne = debut == a.size() ? a : a.mid(debut, fin < 0 ? -1 : fin - debut);
    if (ligne.isEmpty())
        return nom;
    return Graphemes::abreger(ligne, 72);
}

} // namespace LecteurClaude

namespace SourceJournalClaude {

std::optional<QString> dernierTranscript(const std::optional<QString> &dossier)
{
    QString racine = QDir::homePath() + QStringLiteral("/.claude/projects");
    if (dossier)
        racine += u'/' + CibleJournal::dossierProjet(*dossier);
    return CibleJournal::plusRecent(racine, [](const QFileInfo &info) { return info.suffix() == u"jsonl"; });
}

} // namespace SourceJournalClaude
