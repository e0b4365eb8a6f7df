#include "transcripts/LecteurRollout.h"

#include "kit/json/EntierJSON.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"
#include "transcripts/CibleJournal.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>

namespace LecteurRollout {

namespace {

using namespace EvenementRollout;

QString texteSi(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }

QString texteDe(const QJsonObject &o)
{
    if (const QJsonValue t = o.value(QStringLiteral("text")); t.isString())
        return t.toString();
    return texteSi(o.value(QStringLiteral("message")));
}

QString contenu(const QJsonObject &item)
{
    QString tout;
    for (const QJsonValue &partie : item.value(QStringLiteral("content")).toArray())
        if (const QJsonValue t = partie.toObject().value(QStringLiteral("text")); t.isString())
            tout += t.toString();
    return tout;
}

QString dernierComposant(QString chemin)
{
    if (chemin.startsWith(QStringLiteral("file://")))
        chemin = chemin.mid(7);
    return QFileInfo(chemin).fileName();
}

qint64 entier(const QJsonValue &v)
{
    return EntierJSON::exact(v).value_or(0);
}

Evenement lireItem(const QJsonObject &item)
{
    const QString id = texteSi(item.value(QStringLiteral("id")));
    const QJsonValue typeV = item.value(QStringLiteral("type"));
    if (!typeV.isString())
        return Inconnu{QStringLiteral("item")};
    const QString type = typeV.toString();
    const QString statut = texteSi(item.value(QStringLiteral("status")));
    if (type == u"UserMessage")
        return Moi{contenu(item)};
    if (type == u"AgentMessage")
        return Prose{contenu(item)};
    if (type == u"Reasoning") {
        QStringList textes;
        for (const QJsonValue &t : item.value(QStringLiteral("summary_text")).toArray())
            if (t.isString())
                textes.push_back(t.toString());
        const QString pensee = textes.join(QStringLiteral("\n\n"));
        if (pensee.isEmpty())
            return Inconnu{QStringLiteral("Reasoning(vide)")};
        return Pensee{pensee};
    }
    if (type == u"CommandExecution") {
        QStringList mots;
        const QJsonValue commande = item.value(QStringLiteral("command"));
        bool textes = commande.isArray();
        for (const QJsonValue &m : commande.toArray()) {
            textes = textes && m.isString();
            mots.push_back(m.toString());
        }
        const QJsonValue cwd = item.value(QStringLiteral("cwd"));
        return Outil{id, QStringLiteral("execute"), textes ? abrege(mots.join(u' ')) : QString(), statut,
                     cwd.isString() ? std::optional(dernierComposant(cwd.toString())) : std::nullopt};
    }
    if (type == u"FileChange") {
        QStringList cles = item.value(QStringLiteral("changes")).toObject().keys();
        std::sort(cles.begin(), cles.end());
        QString titre;
        if (cles.size() >= 2)
            titre = QString::number(cles.size()) + L(QStringLiteral(" fichiers"));
        else if (cles.size() == 1)
            titre = dernierComposant(cles.first());
        else
            titre = L(QStringLiteral("fichier"));
        return Outil{id, QStringLiteral("edit"), titre, statut,
                     cles.isEmpty() ? std::nullopt : std::optional(cles.first())};
    }
    return Inconnu{type};
}

} // namespace

QString abrege(const QString &texte)
{
    QString ligne = texte;
    for (const QString &l : texte.split(u'\n'))
        if (!l.isEmpty()) {
            ligne = l;
            break;
        }
    return Graphemes::abreger(ligne, 72);
}

QString fichiersDuPatch(const QString &sortie)
{
    const QStringList lignes = sortie.split(u'\n', Qt::SkipEmptyParts);
    QStringList noms;
    for (const QString &l : lignes.mid(1)) {
        const qsizetype espace = l.indexOf(u' ');
        if (espace <= 0 || espace == l.size() - 1)
            continue;
        noms.push_back(dernierComposant(l.mid(espace + 1)));
    }
    if (noms.isEmpty())
        return L(QStringLiteral("modification"));
    if (noms.size() == 1)
        return noms.first();
    return noms.first() + Lf(QStringLiteral(" +%d"), int(noms.size() - 1));
}

std::optional<Evenement> lire(const QByteArray &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject() || doc.object().isEmpty())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QStringLiteral("type"));
    const QJsonValue payloadV = o.value(QStringLiteral("payload"));
    if (!type.isString() || !payloadV.isObject())
        return std::nullopt;
    const QJsonObject p = payloadV.toObject();
    if (type.toString() == u"session_meta")
        return Chantier{texteSi(p.value(QStringLiteral("cwd")))};
    if (type.toString() != u"event_msg" || p.isEmpty() || !p.value(QStringLiteral("type")).isString())
        return std::nullopt;
    const QString g = p.value(QStringLiteral("type")).toString();
    const QString appel = texteSi(p.value(QStringLiteral("call_id")));
    const auto message = [&] {
        const QJsonValue m = p.value(QStringLiteral("message"));
        return m.isString() ? m.toString() : texteDe(p);
    };
    if (g == u"item_completed")
        return lireItem(p.value(QStringLiteral("item")).toObject());
    if (g == u"user_message")
        return Moi{message()};
    if (g == u"agent_message")
        return Prose{message()};
    if (g == u"agent_reasoning")
        return Pensee{texteDe(p)};
    if (g == u"task_started")
        return TourDebut{};
    if (g == u"task_complete") {
        const QJsonValue fin = p.value(QStringLiteral("last_agent_message"));
        return TourFin{fin.isString() ? std::optional(fin.toString()) : std::nullopt};
    }
    if (g == u"patch_apply_end")
        return Outil{appel, QStringLiteral("edit"), fichiersDuPatch(texteSi(p.value(QStringLiteral("stdout")))),
                     p.value(QStringLiteral("success")) == QJsonValue(false) ? QStringLiteral("failed")
                                                                             : QStringLiteral("completed"),
                     std::nullopt};
    if (g == u"web_search_end")
        return Outil{appel, QStringLiteral("search"), abrege(texteSi(p.value(QStringLiteral("query")))),
                     QStringLiteral("completed"), std::nullopt};
    if (g == u"mcp_tool_call_end") {
        const QJsonObject invocation = p.value(QStringLiteral("invocation")).toObject();
        QStringList parties;
        for (const char *cle : {"server", "tool"})
            if (const QJsonValue v = invocation.value(QLatin1String(cle)); v.isString())
                parties.push_back(v.toString());
        return Outil{appel, QStringLiteral("execute"),
                     parties.isEmpty() ? L(QStringLiteral("outil MCP")) : parties.join(u'.'), QStringLiteral("completed"),
                     std::nullopt};
    }
    if (g == u"token_count") {
        const QJsonValue infoV = p.value(QStringLiteral("info"));
        if (!infoV.isObject())
            return Usage{0, 0};
        const QJsonObject info = infoV.toObject();
        const QJsonValue dernier = info.value(QStringLiteral("last_token_usage")).toObject().value(QStringLiteral("input_tokens"));
        const qint64 utilise = dernier.isDouble()
                                   ? entier(dernier)
                                   : entier(info.value(QStringLiteral("total_token_usage")).toObject().value(QStringLiteral("total_tokens")));
        return Usage{utilise, entier(info.value(QStringLiteral("model_context_window")))};
    }
    return Inconnu{g};
}

} // namespace LecteurRollout

namespace SourceJournalCodex {

bool convient(const QString &rollout, const std::optional<QString> &dossier)
{
    QFile f(rollout);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tete = f.read(131072);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(tete);
    if (utf8.hasError())
        texte = QString::fromLatin1(tete);
    if (!texte.contains(QStringLiteral("\"originator\":\"codex-tui\"")) &&
        !texte.contains(QStringLiteral("\"originator\": \"codex-tui\"")))
        return false;
    if (!dossier)
        return true;
    const QString p = QDir::cleanPath(*dossier);
    return texte.contains(QStringLiteral("\"cwd\":\"") + p + u'"') ||
           texte.contains(QStringLiteral("\"cwd\": \"") + p + u'"');
}

std::optional<QString> candidat(const std::optional<QString> &dossier, const QSet<QString> &sauf)
{
    QDirIterator it(QDir::homePath() + QStringLiteral("/.codex/sessions"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QList<std::pair<QDateTime, QString>> rollouts;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isFile() || info.suffix() != u"jsonl" || !info.fileName().startsWith(QStringLiteral("rollout-")) ||
            sauf.contains(info.filePath()))
            continue;
        if (const QDateTime d = info.lastModified(); d.isValid())
            rollouts.push_back({d, info.filePath()});
    }
    std::stable_sort(rollouts.begin(), rollouts.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &r : rollouts.mid(0, 40))
        if (convient(r.second, dossier))
            return r.second;
    return std::nullopt;
}

std::optional<QString> trouver(const QString &base, const std::optional<QString> &dossier,
                               const std::optional<QString> &session)
{
    if (!session)
        return candidat(dossier, {});
    if (const auto l = CibleJournal::lu(CibleJournal::contenu(base, *session));
        l && l->chemin.contains(QStringLiteral("/rollout-")))
        return l->chemin;
    const std::optional<QString> r = candidat(dossier, CibleJournalCodex::dejaPris(*session, base));
    if (r)
        CibleJournal::noter(*r, base, *session);
    return r;
}

} // namespace SourceJournalCodex
