#include "transcripts/LecteurKimi.h"

#include "kit/json/EntierJSON.h"
#include "kit/texte/Graphemes.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/LecteurClaude.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <climits>
#include <cstdlib>

namespace CibleJournalKimi {

namespace {

QString racineKimi() { return QDir::homePath() + QStringLiteral("/.kimi-code"); }
QString fil(const QString &sessionDir) { return QDir(sessionDir).filePath(QStringLiteral("agents/main/wire.jsonl")); }

} // namespace

QString cheminCanonique(const QString &dossier)
{
    const QString propre = QDir::cleanPath(dossier);
    char tampon[PATH_MAX];
    if (::realpath(QFile::encodeName(propre).constData(), tampon))
        return QFile::decodeName(tampon);
    return propre;
}

QString slugify(const QString &nom)
{
    static const QRegularExpression hors(QStringLiteral("[^a-z0-9._-]+"));
    const auto rogner = [](QString s) {
        while (s.startsWith(u'-'))
            s.remove(0, 1);
        while (s.endsWith(u'-'))
            s.chop(1);
        return s;
    };
    QString s = rogner(nom.toLower().replace(hors, QStringLiteral("-"))).left(40);
    s = rogner(s);
    if (s.isEmpty() || s == u"." || s == u"..")
        return QStringLiteral("workspace");
    return s;
}

QString workDirKey(const QString &dossier)
{
    QString propre = cheminCanonique(dossier).replace(u'\\', u'/');
    static const QRegularExpression fin(QStringLiteral("/+$"));
    propre.remove(fin);
    const QString nom = propre.mid(propre.lastIndexOf(u'/') + 1);
    const QByteArray empreinte = QCryptographicHash::hash(propre.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("wd_") + slugify(nom) + u'_' + QString::fromLatin1(empreinte.left(12));
}

QList<EntreeIndex> lireIndex(const QString &home)
{
    QFile f(QDir(home).filePath(QStringLiteral("session_index.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<EntreeIndex> entrees;
    for (const QByteArray &ligne : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(ligne).object();
        const QJsonValue id = o.value(QStringLiteral("sessionId"));
        if (!id.isString())
            continue;
        const auto meme = [&](const EntreeIndex &e) { return e.sessionId == id.toString(); };
        if (o.value(QStringLiteral("deleted")) == QJsonValue(true)) {
            entrees.removeIf(meme);
            continue;
        }
        const QJsonValue dir = o.value(QStringLiteral("sessionDir")), wd = o.value(QStringLiteral("workDir"));
        if (!dir.isString() || !wd.isString())
            continue;
        entrees.removeIf(meme);
        entrees.push_back({id.toString(), dir.toString(), wd.toString(), false});
    }
    return entrees;
}

std::optional<QString> dernier(const std::optional<QString> &chantier, const QSet<QString> &sauf)
{
    QString racine = racineKimi() + QStringLiteral("/sessions");
    if (chantier)
        racine += u'/' + workDirKey(*chantier);
    QDirIterator it(racine, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    std::optional<QString> meilleur;
    QDateTime date;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isFile() || info.fileName() != u"wire.jsonl" || !info.filePath().split(u'/').contains(u"main") ||
            sauf.contains(info.filePath()))
            continue;
        const QDateTime d = info.lastModified();
        if (d.isValid() && (!meilleur || d > date)) {
            meilleur = info.filePath();
            date = d;
        }
    }
    return meilleur;
}

std::optional<EntreeIndex> reclamer(const QString &base, const QString &dossier, const QString &session)
{
    const QSet<QString> pris = CibleJournalCodex::dejaPris(session, base);
    const QString cle = workDirKey(dossier), chemin = QDir::cleanPath(dossier);
    std::optional<EntreeIndex> choisi;
    for (const EntreeIndex &e : lireIndex(racineKimi()))
        if ((e.workDir == cle || e.workDir == chemin) && !pris.contains(fil(e.sessionDir)))
            choisi = e;
    return choisi;
}

std::optional<QString> trouver(const QString &base, const std::optional<QString> &dossier,
                               const std::optional<QString> &session)
{
    if (session) {
        if (const auto l = CibleJournal::lu(CibleJournal::contenu(base, *session)); l && QFile::exists(l->chemin))
            return l->chemin;
        if (!dossier)
            return std::nullopt;
        const std::optional<EntreeIndex> e = reclamer(base, *dossier, *session);
        if (!e)
            return std::nullopt;
        CibleJournal::noter(fil(e->sessionDir), base, *session);
        return fil(e->sessionDir);
    }
    if (!dossier)
        return dernier(std::nullopt, {});
    const QString cle = workDirKey(*dossier);
    std::optional<QString> trouve;
    for (const EntreeIndex &e : lireIndex(racineKimi()))
        if (e.workDir == cle)
            trouve = fil(e.sessionDir);
    return trouve ? trouve : dernier(dossier, {});
}

} // namespace CibleJournalKimi

namespace {

using namespace EvenementRollout;

QString texteSi(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }

QString texteDesParts(const QJsonObject &message)
{
    QString tout;
    for (const QJsonValue &v : message.value(QStringLiteral("content")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString type = texteSi(p.value(QStringLiteral("type")));
        if (type == u"text")
            tout += texteSi(p.value(QStringLiteral("text")));
        else if (type == u"think")
            tout += texteSi(p.value(QStringLiteral("think")));
    }
    return tout;
}

qint64 entier(const QJsonValue &v)
{
    return EntierJSON::exact(v).value_or(0);
}

} // namespace

QString LecteurKimi::genrePour(const QString &nom)
{
    if (nom.startsWith(QStringLiteral("mcp__")))
        return QStringLiteral("execute");
    static const QList<std::pair<QStringList, QString>> table{
        {{"ListDir", "Read", "ReadFile"}, QStringLiteral("read")},
        {{"Grep", "Glob", "Search"}, QStringLiteral("search")},
        {{"Edit", "Write", "Patch"}, QStringLiteral("edit")},
        {{"Bash", "Execute", "Run"}, QStringLiteral("execute")},
        {{"WebFetch", "WebSearch"}, QStringLiteral("fetch")},
    };
    for (const auto &[noms, genre] : table)
        if (noms.contains(nom))
            return genre;
    return LecteurClaude::genrePour(nom);
}

QString LecteurKimi::titrePour(const QString &nom, const QJsonObject &arguments, const std::optional<QString> &chemin)
{
    QString brut;
    if (nom == u"Bash" || nom == u"Execute" || nom == u"run")
        brut = texteSi(arguments.value(QStringLiteral("command")));
    else if (nom == u"Grep" || nom == u"Glob" || nom == u"Search")
        brut = texteSi(arguments.value(QStringLiteral("pattern")));
    else if (nom == u"WebFetch" || nom == u"WebSearch")
        brut = texteSi(arguments.value(arguments.contains(QStringLiteral("url")) ? QStringLiteral("url") : QStringLiteral("query")));
    else if (chemin)
        brut = (*chemin == u"." || *chemin == u".." || chemin->isEmpty()) ? *chemin : QFileInfo(*chemin).fileName();
    QString ligne;
    for (const QString &l : brut.split(u'\n'))
        if (!l.isEmpty()) {
            ligne = l;
            break;
        }
    if (ligne.isEmpty())
        return nom;
    return Graphemes::abreger(ligne, 72);
}

EvenementsJournal LecteurKimi::lire(const QByteArray &ligne)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("type")).isString())
        return {};
    const QJsonObject o = doc.object();
    const QString type = o.value(QStringLiteral("type")).toString();
    const auto vider = [this] {
        m_pensee.clear();
        m_reponse.clear();
        m_outils.clear();
    };
    if (type == u"metadata") {
        vider();
        return {};
    }
    if (type == u"turn.prompt")
        return {TourDebut{}};
    if (type == u"turn.ended") {
        const QJsonValue r = o.value(QStringLiteral("reason"));
        return {TourFin{r.isString() ? std::optional(r.toString()) : std::nullopt}};
    }
    if (type == u"usage.record") {
        if (o.value(QStringLiteral("usageScope")) != QJsonValue(QStringLiteral("turn")) ||
            !o.value(QStringLiteral("usage")).isObject())
            return {};
        const QJsonObject u = o.value(QStringLiteral("usage")).toObject();
        const qint64 n = entier(u.value(QStringLiteral("inputOther"))) + entier(u.value(QStringLiteral("inputCacheRead"))) +
                         entier(u.value(QStringLiteral("inputCacheCreation")));
        return n > 0 ? EvenementsJournal{Usage{n, 0}} : EvenementsJournal{};
    }
    if (type == u"config.update" || type == u"profile.bind") {
        const QString cwd = texteSi(o.value(QStringLiteral("environmentDisclosure")).toObject().value(QStringLiteral("cwd")));
        return cwd.isEmpty() ? EvenementsJournal{} : EvenementsJournal{Chantier{cwd}};
    }
    if (type == u"context.append_message") {
        const QJsonValue mv = o.value(QStringLiteral("message"));
        const QJsonObject m = mv.toObject();
        if (!mv.isObject() || !m.value(QStringLiteral("role")).isString() ||
            m.value(QStringLiteral("partial")) == QJsonValue(true))
            return {};
        const QString texte = texteDesParts(m);
        const QString role = m.value(QStringLiteral("role")).toString();
        if (role == u"user") {
            const QJsonValue genre = m.value(QStringLiteral("origin")).toObject().value(QStringLiteral("kind"));
            if ((m.value(QStringLiteral("origin")).isObject() && genre.isString() && genre.toString() != u"user") ||
                texte.isEmpty())
                return {};
            return {Moi{texte}};
        }
        if (role == u"assistant")
            return {Prose{texte}};
        return {};
    }
    if (type != u"context.append_loop_event")
        return {};
    const QJsonValue ev = o.value(QStringLiteral("event"));
    const QJsonObject e = ev.toObject();
    if (!ev.isObject() || !e.value(QStringLiteral("type")).isString())
        return {};
    const QString t = e.value(QStringLiteral("type")).toString();
    if (t == u"step.begin") {
        vider();
    } else if (t == u"content.part") {
        const QJsonObject part = e.value(QStringLiteral("part")).toObject();
        const QString pt = texteSi(part.value(QStringLiteral("type")));
        if (pt == u"text")
            m_reponse += texteSi(part.value(QStringLiteral("text")));
        else if (pt == u"think")
            m_pensee += texteSi(part.value(QStringLiteral("think")));
    } else if (t == u"tool.call") {
        const QJsonValue nomV = e.value(QStringLiteral("name"));
        const QString nom = nomV.isString() ? nomV.toString() : QStringLiteral("?");
        const QJsonObject args = e.value(QStringLiteral("args")).toObject();
        std::optional<QString> chemin;
        for (const char *cle : {"file_path", "path", "target_directory"})
            if (const QJsonValue v = args.value(QLatin1String(cle)); v.isString()) {
                chemin = v.toString();
                break;
            }
        m_outils.push_back(Outil{texteSi(e.value(QStringLiteral("toolCallId"))), genrePour(nom), titrePour(nom, args, chemin),
                                 QStringLiteral("pending"), chemin});
    } else if (t == u"step.end") {
        EvenementsJournal sortie;
        if (!m_pensee.isEmpty())
            sortie.push_back(Pensee{m_pensee});
        sortie += m_outils;
        if (!m_reponse.isEmpty())
            sortie.push_back(Prose{m_reponse});
        vider();
        return sortie;
    }
    return {};
}
