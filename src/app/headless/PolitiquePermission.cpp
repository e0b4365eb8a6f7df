#include "headless/PolitiquePermission.h"

#include "headless/DecodeurStreamJSON.h"
#include "kit/json/EcrivainJSON.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

RegimeFeuVert RegimesFeuVert::depuis(const QSettings &reglages)
{
    const QVariant v = reglages.value(cle.toString());
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("prudent") ? RegimeFeuVert::prudent
                                                                                       : RegimeFeuVert::auto_;
}

RegimeFeuVert RegimesFeuVert::courant()
{
    return depuis(*UserDefaults::ouvrir());
}

namespace PolitiquePermission {

const QSet<QString> &ecriture()
{
    static const QSet<QString> s{"Write", "Edit", "MultiEdit", "NotebookEdit"};
    return s;
}

namespace {

const QSet<QString> &lecture()
{
    static const QSet<QString> s{"Read", "Glob", "Grep", "NotebookRead", "LS", "TodoWrite",
                                 "TodoRead", "Task", "Skill", "ToolSearch", "ExitPlanMode"};
    return s;
}
const QSet<QString> &verbesLecture()
{
    static const QSet<QString> s{"ls",   "cat",  "head", "tail", "grep", "rg",   "find", "wc",  "pwd",  "echo", "which",
                                 "file", "stat", "diff", "sort", "uniq", "date", "env",  "true", "cd", "mkdir"};
    return s;
}
const QSet<QString> &sousCommandesGit()
{
    static const QSet<QString> s{"status", "diff",   "log",       "show",  "branch",  "add",
                                 "commit", "stash",  "rev-parse", "blame", "worktree"};
    return s;
}
const QSet<QString> &verbesReseau()
{
    static const QSet<QString> s{"nc",  "curl",   "wget", "scp",  "rsync", "ssh",            "ftp",
                                 "telnet", "sftp", "ncat", "socat", "nc.traditional", "ping"};
    return s;
}
const QStringList &motifsIrreversibles()
{
    static const QStringList l{"git push",    "git reset --hard", "git clean",      "git tag -d",     "git branch -D",
                               "rm -rf",      "rm -r",            "sudo",           "chmod 777",      "mkfs",
                               "dd if=",      "npm publish",      "pod trunk push", "gh release",     "gh pr create",
                               "gh pr merge", "defaults write",   "launchctl",      "killall",        "pkill",
                               "shutdown",    "reboot",           "osascript",      "xcrun altool",   "xcrun notarytool",
                               "fastlane"};
    return l;
}

QStringList mots(const QString &texte)
{
    static const QRegularExpression blancs(QStringLiteral("[ \\t]+"));
    return texte.split(blancs, Qt::SkipEmptyParts);
}

QStringList segments(const QString &commande)
{
    static const QRegularExpression coupes(QStringLiteral("[&;|\\n]"));
    return commande.split(coupes, Qt::SkipEmptyParts);
}

// Pieces of the command where another command may start: also inside substitutions,
// subshells, braces and quoted strings handed to a shell.
QList<QStringList> piecesDeCommande(const QString &commande)
{
    static const QRegularExpression coupes(QStringLiteral("[&;|\\n()`$<>\"'{}]"));
    QList<QStringList> pieces;
    for (const QString &piece : commande.split(coupes, Qt::SkipEmptyParts)) {
        const QStringList m = mots(piece);
        if (!m.isEmpty())
            pieces.append(m);
    }
    return pieces;
}

QString nomDeBase(const QString &mot)
{
    const qsizetype i = mot.lastIndexOf(u'/');
    return i < 0 ? mot : mot.mid(i + 1);
}

// Any rm given a recursive option, however spelled or placed.
bool rmRecursif(const QString &commande)
{
    for (const QStringList &piece : piecesDeCommande(commande)) {
        bool apresRm = false;
        for (const QString &mot : piece) {
            if (nomDeBase(mot) == QLatin1String("rm")) {
                apresRm = true;
                continue;
            }
            if (!apresRm)
                continue;
            if (mot == QLatin1String("--recursive"))
                return true;
            if (mot.startsWith(u'-') && !mot.startsWith(QLatin1String("--"))
                && (mot.contains(u'r') || mot.contains(u'R')))
                return true;
        }
    }
    return false;
}

bool contientMotif(const QString &commande)
{
    // Spaces collapsed, and again without quotes and escapes, so `git  "push"` is a push.
    QString sansQuotes = commande;
    sansQuotes.remove(u'"').remove(u'\'').remove(u'\\');
    QStringList formes{mots(commande.simplified()).join(u' '), mots(sansQuotes.simplified()).join(u' ')};
    // And each place a command may start, so one behind a wrapper or substitution counts.
    for (const QStringList &piece : piecesDeCommande(commande))
        formes.append(piece.join(u' '));
    for (const QString &forme : formes) {
        const QString basse = forme.toLower();
        for (const QString &motif : motifsIrreversibles()) {
            if (forme.contains(motif) || basse.contains(motif))
                return true;
        }
    }
    return rmRecursif(commande);
}

// What makes a command do more than its verb says: redirections, substitutions and
// quotes left open.
bool effetsCaches(const QString &commande)
{
    if (commande.contains(u'>') || commande.contains(u'<') || commande.contains(u'`')
        || commande.contains(QLatin1String("$(")))
        return true;
    return commande.count(u'\'') % 2 != 0 || commande.count(u'"') % 2 != 0;
}

// A read-only verb that runs another command or writes a file with some options.
bool verbeDetourne(const QString &verbeSegment, const QStringList &motsSegment)
{
    qsizetype premier = 0;
    while (premier < motsSegment.size() && motsSegment.at(premier).contains(u'='))
        ++premier;
    const QStringList reste = motsSegment.mid(premier + 1);
    if (verbeSegment == QLatin1String("env")) {
        for (const QString &m : reste) {
            if (!m.startsWith(u'-') && !m.contains(u'='))
                return true;
        }
        return false;
    }
    if (verbeSegment == QLatin1String("find")) {
        for (const QString &m : reste) {
            if (m.startsWith(QLatin1String("-exec")) || m.startsWith(QLatin1String("-ok"))
                || m == QLatin1String("-delete") || m.startsWith(QLatin1String("-fprint"))
                || m == QLatin1String("-fls"))
                return true;
        }
        return false;
    }
    if (verbeSegment == QLatin1String("sort")) {
        for (const QString &m : reste) {
            if (m.startsWith(QLatin1String("--output")) || m.startsWith(QLatin1String("-o"))
                || (m.startsWith(u'-') && !m.startsWith(QLatin1String("--")) && m.contains(u'o')))
                return true;
        }
    }
    return false;
}

bool segmentPasse(const QString &segment)
{
    const QString v = verbe(segment);
    const QStringList m = mots(segment);
    if (verbesLecture().contains(v))
        return !verbeDetourne(v, m);
    if (v != QLatin1String("git") || m.size() < 2)
        return false;
    qsizetype i = 0;
    while (i < m.size() && m.at(i).contains(u'='))
        ++i;
    if (i + 1 >= m.size() || !sousCommandesGit().contains(m.at(i + 1)))
        return false;
    const QString sous = m.at(i + 1);
    const QString suite = i + 2 < m.size() ? m.at(i + 2) : QString();
    if (sous == QLatin1String("stash") && (suite == QLatin1String("drop") || suite == QLatin1String("clear")))
        return false;
    if (sous == QLatin1String("worktree") && suite == QLatin1String("remove"))
        return false;
    return true;
}

} // namespace

QString verbe(const QString &segment)
{
    for (const QString &mot : mots(segment)) {
        if (!mot.contains(u'='))
            return nomDeBase(mot.endsWith(u'/') ? mot.chopped(1) : mot);
    }
    return {};
}

bool aUnVerbeReseau(const QString &commande)
{
    for (const QStringList &piece : piecesDeCommande(commande.toLower())) {
        for (const QString &mot : piece) {
            if (verbesReseau().contains(nomDeBase(mot)))
                return true;
        }
    }
    return false;
}

bool estLocalhost(const QString &url)
{
    const QString u = url.toLower();
    for (const char *schema : {"http://", "https://"}) {
        if (!u.startsWith(QLatin1String(schema)))
            continue;
        const QString reste = u.mid(qsizetype(qstrlen(schema)));
        for (const char *hote : {"localhost", "127.0.0.1", "[::1]", "0.0.0.0"}) {
            if (!reste.startsWith(QLatin1String(hote)))
                continue;
            const QString apres = reste.mid(qsizetype(qstrlen(hote)));
            if (apres.isEmpty() || apres.startsWith(u':') || apres.startsWith(u'/') || apres.startsWith(u'?'))
                return true;
        }
    }
    return false;
}

bool dansLeChantier(const QString &chemin, const QString &chantier, const Resolveur &resoudre)
{
    if (chemin.isEmpty() || chantier.isEmpty())
        return false;
    const Resolveur r = resoudre ? resoudre : Resolveur(resoudreReel);
    const QString absolu = chemin.startsWith(u'/') ? chemin : chantier + u'/' + chemin;
    const QString p = r(QDir::cleanPath(absolu));
    const QString d = r(QDir::cleanPath(chantier));
    if (p == d)
        return true;
    return p.startsWith(d.endsWith(u'/') ? d : d + u'/');
}

namespace {

QString resoudreReel(const QString &chemin, int profondeur)
{
    const QString propre = QDir::cleanPath(chemin);
    if (propre == QLatin1String("/") || profondeur > 40)
        return propre;
    QStringList absents;
    QString ancetre = propre;
    while (ancetre != QLatin1String("/") && !ancetre.isEmpty()) {
        const QFileInfo info(ancetre);
        if (info.exists() || info.isSymLink())
            break;
        absents.prepend(info.fileName());
        ancetre = info.path();
    }
    if (ancetre == QLatin1String("/") || ancetre.isEmpty())
        return propre;
    const QFileInfo info(ancetre);
    QString reel = info.canonicalFilePath();
    if (reel.isEmpty() && info.isSymLink()) {
        // A link to nothing yet: a file written through it lands where it points.
        reel = resoudreReel(info.symLinkTarget(), profondeur + 1);
    }
    if (reel.isEmpty())
        reel = ancetre;
    for (const QString &nom : absents)
        reel += (reel.endsWith(u'/') ? QString() : QStringLiteral("/")) + nom;
    return reel;
}

} // namespace

QString resoudreReel(const QString &chemin)
{
    return resoudreReel(chemin, 0);
}

VerdictPermission verdict(const DemandePermission &demande, const QString &chantier, RegimeFeuVert regime,
                          const Resolveur &resoudre)
{
    const VerdictPermission defaut =
        regime == RegimeFeuVert::auto_ ? VerdictPermission::autorise : VerdictPermission::irreversible;
    const QString &outil = demande.outil;
    if (lecture().contains(outil))
        return VerdictPermission::autorise;
    if (ecriture().contains(outil))
        return dansLeChantier(demande.chemin.value_or(demande.resume), chantier, resoudre)
                   ? VerdictPermission::autorise
                   : VerdictPermission::irreversible;
    if (outil == QLatin1String("WebFetch") || outil == QLatin1String("WebSearch"))
        return estLocalhost(demande.resume) ? VerdictPermission::autorise : defaut;
    if (outil != QLatin1String("Bash"))
        return VerdictPermission::irreversible;

    const QString &commande = demande.resume;
    if (contientMotif(commande) || aUnVerbeReseau(commande))
        return VerdictPermission::irreversible;
    if (effetsCaches(commande))
        return defaut;
    const QStringList liste = segments(commande.toLower());
    if (liste.isEmpty())
        return defaut;
    for (const QString &segment : liste) {
        if (mots(segment).isEmpty() || !segmentPasse(segment))
            return defaut;
    }
    return VerdictPermission::autorise;
}

QString titre(const DemandePermission &demande)
{
    const QString &o = demande.outil;
    if (o == QLatin1String("Bash"))
        return L(QStringLiteral("Commande shell"));
    if (o == QLatin1String("Write") || o == QLatin1String("MultiEdit"))
        return L(QStringLiteral("Écriture de fichier"));
    if (o == QLatin1String("Edit") || o == QLatin1String("NotebookEdit"))
        return L(QStringLiteral("Modification de fichier"));
    if (o == QLatin1String("WebFetch") || o == QLatin1String("WebSearch"))
        return L(QStringLiteral("Accès réseau"));
    return Lf(QStringLiteral("Outil %@"), o);
}

QString raison(VerdictPermission verdict, const DemandePermission &demande)
{
    switch (verdict) {
    case VerdictPermission::autorise:
        return L(QStringLiteral("Feu vert Harlune : geste réversible, confiné au chantier."));
    case VerdictPermission::horsContrat:
        return Lf(QStringLiteral("Refusé par Harlune : %@ n'est pas au contrat."), demande.outil);
    case VerdictPermission::irreversible:
        return Lf(QStringLiteral("Refusé par le feu vert de Harlune : %@ est irréversible et l'humain ne l'a pas "
                                 "approuvé. Proposez une alternative confinée au chantier."),
                  demande.outil);
    }
    return {};
}

QString sortieHook(VerdictPermission verdict, const QString &raison)
{
    QString texte = raison;
    texte.replace(u'\n', u' ');
    const QJsonObject sortie{
        {QStringLiteral("hookEventName"), QStringLiteral("PreToolUse")},
        {QStringLiteral("permissionDecision"),
         verdict == VerdictPermission::autorise ? QStringLiteral("allow") : QStringLiteral("deny")},
        {QStringLiteral("permissionDecisionReason"), texte},
    };
    const auto octets = EcrivainJSON::ecrire(QJsonObject{{QStringLiteral("hookSpecificOutput"), sortie}});
    return octets ? QString::fromUtf8(*octets) : QString();
}

} // namespace PolitiquePermission

namespace FeuVertHeadless {

namespace {

QString entreQuotes(const QString &texte)
{
    QString t = texte;
    t.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return u'\'' + t + u'\'';
}

} // namespace

QString script(const QString &racine, qint64 attenteMax)
{
    const QString refus = PolitiquePermission::sortieHook(
        VerdictPermission::horsContrat, QStringLiteral("Le feu vert de Harlune n'a pas répondu à temps."));
    const QStringList lignes{
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("# Courrier du feu vert Harlune (Phase 14). Ne décide RIEN."),
        QStringLiteral("# Déposé par l'app dans le chantier ; il n'écrit nulle part ailleurs."),
        QStringLiteral("set -u"),
        QStringLiteral("R=") + entreQuotes(racine),
        QStringLiteral("ID=$(uuidgen 2>/dev/null || echo \"$$-$(date +%s)\")"),
        QStringLiteral("mkdir -p \"$R/demandes\" \"$R/verdicts\""),
        QStringLiteral("cat > \"$R/demandes/$ID.json.part\""),
        QStringLiteral("mv \"$R/demandes/$ID.json.part\" \"$R/demandes/$ID.json\""),
        QStringLiteral("N=0"),
        QStringLiteral("while [ $N -lt %1 ]; do").arg(attenteMax * 5),
        QStringLiteral("  if [ -f \"$R/verdicts/$ID.json\" ]; then"),
        QStringLiteral("    cat \"$R/verdicts/$ID.json\""),
        QStringLiteral("    rm -f \"$R/verdicts/$ID.json\""),
        QStringLiteral("    exit 0"),
        QStringLiteral("  fi"),
        QStringLiteral("  sleep 0.2"),
        QStringLiteral("  N=$((N+1))"),
        QStringLiteral("done"),
        QStringLiteral("printf '%s\\n' ") + entreQuotes(refus),
        QStringLiteral("exit 0"),
    };
    return lignes.join(u'\n');
}

std::optional<QByteArray> json(const QString &script, qint64 attenteMax)
{
    HooksStatut::Reglages reglages;
    HooksStatut::Reglages::Commande commande;
    commande.command = entreQuotes(script);
    commande.timeout = int(attenteMax);
    reglages.hooks.insert(QStringLiteral("PreToolUse"), {HooksStatut::Reglages::Entree{QStringLiteral("*"), {commande}}});
    return EcrivainJSON::ecrire(reglages.versJson(), EcrivainJSON::Mise::indentee);
}

std::optional<DemandePermission> lireDemande(const QByteArray &octets, const QString &id)
{
    QJsonParseError erreur{};
    const QJsonDocument document = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject objet = document.object();
    const QJsonValue nom = objet.value(QStringLiteral("tool_name"));
    if (!nom.isString())
        return std::nullopt;
    const QJsonValue entreeValeur = objet.value(QStringLiteral("tool_input"));
    const QJsonObject entree = entreeValeur.isObject() ? entreeValeur.toObject() : QJsonObject{};
    DemandePermission demande;
    demande.id = id;
    demande.outil = nom.toString();
    demande.resume = DecodeurStreamJSON::resumeOutil(demande.outil, entree);
    if (entree.value(QStringLiteral("file_path")).isString())
        demande.chemin = entree.value(QStringLiteral("file_path")).toString();
    demande.sessionId = objet.value(QStringLiteral("session_id")).toString();
    demande.cwd = objet.value(QStringLiteral("cwd")).toString();
    return demande;
}

} // namespace FeuVertHeadless
