#include "kit/companions/ProjetsDistants.h"

#include "kit/agents/AgentCLI.h"
#include "kit/flightlog/CarnetDeVol.h"
#include "kit/sessions/SessionsExterieures.h"
#include "kit/texte/Pliage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ProjetsDistants {

QString commandeBalayage(int plafond, int quota, int taille, int tailleTitre, int jours)
{
    const QString n = QString::number(jours);
    // GNU stat first: given BSD's -f, GNU stat prints file-system lines instead of failing.
    return QStringList{
        QStringLiteral("P=\"$HOME/.claude/projects\""),
        QStringLiteral("[ -d \"$P\" ] || exit 0"),
        QStringLiteral("find \"$P\" -type f -name '*.jsonl' -mtime -") + n +
            QStringLiteral(" 2>/dev/null | while IFS= read -r f; do"),
        QStringLiteral("S=$(stat -c '%Y %s' \"$f\" 2>/dev/null || stat -f '%m %z' \"$f\" 2>/dev/null) || continue"),
        QStringLiteral("echo \"$S $f\""),
        QStringLiteral("done | sort -rn \\"),
        QStringLiteral("| awk '{ p=$0; sub(/^[0-9]+ [0-9]+ /,\"\",p); d=p; sub(/\\/[^\\/]*$/,\"\",d); if(v[d]++ < ") +
            QString::number(quota) + QStringLiteral(") print }' \\"),
        QStringLiteral("| head -") + QString::number(plafond) + QStringLiteral(" | while read -r m z f; do"),
        QStringLiteral("C=$(head -c ") + QString::number(tailleTete) + QStringLiteral(" \"$f\" 2>/dev/null \\"),
        QStringLiteral("| grep -o '\"cwd\":\"[^\"]*\"' | head -1 | sed 's/.*\"cwd\":\"//; s/\"$//')"),
        QStringLiteral("T=$(tail -c ") + QString::number(tailleTitre) + QStringLiteral(" \"$f\" 2>/dev/null \\"),
        QStringLiteral("| grep -o '\"aiTitle\":\"[^\"]*\"' | tail -1 | sed 's/.*\"aiTitle\":\"//; s/\"$//')"),
        QStringLiteral("printf '%s\\t%s\\t%s\\t%s\\t%s\\t%s\\n' \"") + sentinelle +
            QStringLiteral("\" \"$m\" \"$z\" \"$C\" \"$f\" \"$T\""),
        QStringLiteral("tail -c ") + QString::number(taille) + QStringLiteral(" \"$f\" 2>/dev/null"),
        QStringLiteral("echo"),
        QStringLiteral("done"),
        QStringLiteral("exit 0"),
    }
        .join(u'\n');
}

namespace {

struct Entete {
    double date = 0;
    qint64 taille = 0;
    QString cwd;
    QString fichier;
    QString titre;
};

QString sansFinsDeLigne(QString t)
{
    while (!t.isEmpty() && (t.back() == u'\n' || t.back() == u'\r'))
        t.chop(1);
    while (!t.isEmpty() && (t.front() == u'\n' || t.front() == u'\r'))
        t.remove(0, 1);
    return t;
}

std::optional<Entete> entete(const QString &ligne)
{
    const QStringList champs = sansFinsDeLigne(ligne).split(separateur);
    if (champs.size() < 4)
        return std::nullopt;
    Entete e;
    bool ok = false;
    e.date = Pliage::rognerEspacesTabs(champs[0]).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString taille = Pliage::rognerEspacesTabs(champs[1]);
    e.taille = taille.toLongLong(&ok, 10);
    if (!ok || taille.isEmpty())
        return std::nullopt;
    e.cwd = champs[2];
    e.fichier = Pliage::rognerEspacesTabs(champs[3]);
    if (e.fichier.isEmpty())
        return std::nullopt;
    if (champs.size() > 4)
        e.titre = champs[4].trimmed();
    return e;
}

} // namespace

QList<SessionExterieure> lire(const QString &sortie, int taille)
{
    QList<SessionExterieure> sessions;
    QStringList pieces = (u'\n' + sortie).split(u'\n' + sentinelle + separateur);
    pieces.removeFirst();
    for (const QString &piece : pieces) {
        const qsizetype fin = piece.indexOf(u'\n');
        if (fin < 0)
            continue;
        const auto e = entete(piece.left(fin));
        if (!e)
            continue;
        const QStringList lignes = LecteurQueueJSONL::lignes(piece.mid(fin + 1), taille < e->taille);
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(e->date * 1000), Qt::UTC);
        auto s = LecteurQueueJSONL::session(lignes, e->fichier, e->taille, date);
        if (!s)
            continue;
        SessionExterieure session = avecChantier(*s, e->cwd);
        if (!e->titre.isEmpty())
            session.titre = e->titre;
        sessions.append(session);
    }
    return sessions;
}

SessionExterieure avecChantier(const SessionExterieure &session, const QString &cwdDeTete)
{
    const QString projet = QFileInfo(session.fichier).dir().dirName();
    SessionExterieure s = session;
    s.cwd.clear();
    for (const QString &candidat : {cwdDeTete, session.cwd})
        if (!candidat.isEmpty() && CheminProjets::encoder(candidat) == projet) {
            s.cwd = candidat;
            break;
        }
    return s;
}

QString normaliser(const QString &chemin)
{
    QString t = Pliage::rognerEspacesTabs(chemin);
    while (t.size() > 1 && t.endsWith(u'/'))
        t.chop(1);
    return t;
}

QList<SessionExterieure> horsDesVivantes(const QList<SessionExterieure> &sessions, const QStringList &chantiersVivants)
{
    const auto cle = [](const QString &dossier) { return Pliage::plier(normaliser(dossier)).trimmed(); };
    QHash<QString, int> vivants;
    for (const QString &d : chantiersVivants)
        if (const QString k = cle(d); !k.isEmpty())
            ++vivants[k];
    if (vivants.isEmpty())
        return sessions;
    QList<SessionExterieure> restent;
    for (const SessionExterieure &s : sessions) {
        if (!s.cwd.isEmpty())
            if (auto it = vivants.find(cle(s.cwd)); it != vivants.end() && *it > 0) {
                --*it;
                continue;
            }
        restent.append(s);
    }
    return restent;
}

} // namespace ProjetsDistants

namespace RepriseDistante {

bool idSur(const QString &sessionId)
{
    if (sessionId.isEmpty() || sessionId.startsWith(u'-'))
        return false;
    return std::all_of(sessionId.cbegin(), sessionId.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
    });
}

QStringList arguments(const QString &sessionId) { return {QStringLiteral("--resume"), sessionId}; }

std::optional<QString> commande(const QString &tmux, const std::optional<QString> &dossier, const QString &sessionId)
{
    if (!idSur(sessionId))
        return std::nullopt;
    return CarnetDeVol::commandeLancement(AgentCLI::claude(), tmux, arguments(sessionId), dossier);
}

} // namespace RepriseDistante
