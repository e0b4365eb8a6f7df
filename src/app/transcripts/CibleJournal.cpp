#include "transcripts/CibleJournal.h"

#include "headless/HooksStatut.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/sessions/SessionsExterieures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

namespace {

QString lire(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

struct FilEnCache {
    qint64 taille = -1;
    QDateTime date;
    std::optional<QString> fil;
};

QMutex verrouFils;
QHash<QString, FilEnCache> &filsEnCache()
{
    static QHash<QString, FilEnCache> valeurs;
    return valeurs;
}

bool estUuid(const QString &texte)
{
    static const QRegularExpression forme(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return forme.match(texte).hasMatch();
}

} // namespace

namespace CibleJournal {

QString fichier(const QString &base, const QString &session)
{
    return HooksStatut::chemin(base, session, HooksStatut::suffixeCible);
}

QString contenu(const QString &base, const QString &session)
{
    return lire(fichier(base, session));
}

std::optional<Lu> lu(const QString &contenu)
{
    static const QString cle = QStringLiteral("\"transcript_path\"");
    std::optional<QString> hook, plain;
    for (const QString &ligne : contenu.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype i = ligne.indexOf(cle);
        if (i < 0)
            continue;
        const qsizetype ouvre = ligne.indexOf(u'"', i + cle.size());
        if (ouvre < 0)
            continue;
        const qsizetype ferme = ligne.indexOf(u'"', ouvre + 1);
        if (ferme < 0 || ferme == ouvre + 1)
            continue;
        const QString valeur = ligne.mid(ouvre + 1, ferme - ouvre - 1);
        (ligne.contains(QStringLiteral("hook_event_name")) ? hook : plain) = valeur;
    }
    if (hook)
        return Lu{*hook, true};
    if (plain)
        return Lu{*plain, false};
    return std::nullopt;
}

std::optional<QString> chemin(const QString &base, const QString &session)
{
    const std::optional<Lu> l = lu(lire(fichier(base, session)));
    if (!l || l->chemin.isEmpty())
        return std::nullopt;
    return l->chemin;
}

void noter(const QString &chemin, const QString &base, const QString &session)
{
    const QString f = fichier(base, session);
    if (lire(f).contains(chemin))
        return;
    const QByteArray ligne = "{\"transcript_path\":\"" + chemin.toUtf8() + "\"}\n";
    QFile sortie(f);
    // The hooks append to the same file: add to its end, never rewrite it.
    if (FichierPrive::ouvrir(sortie, sortie.exists() ? QIODevice::Append : QIODevice::WriteOnly))
        sortie.write(ligne);
}

void oublier(const QString &base, const QString &session)
{
    const QString f = fichier(base, session);
    if (!QFile::exists(f))
        return;
    QSaveFile vide(f);
    if (FichierAtomique::ouvrir(vide, QIODevice::WriteOnly))
        vide.commit();
}

QString dossierProjet(const QString &cwd)
{
    return CheminProjets::encoder(QDir::cleanPath(cwd));
}

std::optional<QString> transcript(const QString &base, const QString &session)
{
    const QString sources[] = {fichier(base, session),
                               HooksStatut::chemin(base, session, HooksStatut::suffixeOutils)};
    for (int i = 0; i < 2; ++i) {
        const std::optional<Lu> l = lu(lire(sources[i]));
        if (!l || !(l->duHook || QFile::exists(l->chemin)))
            continue;
        if (i == 1)
            noter(l->chemin, base, session);
        return l->chemin;
    }
    return std::nullopt;
}

std::optional<QString> fil(const QString &transcript)
{
    const QFileInfo info(transcript);
    if (info.suffix() != u"jsonl")
        return std::nullopt;
    const QString nom = info.completeBaseName();
    return estUuid(nom) ? std::optional(nom) : std::nullopt;
}

namespace {

std::optional<QString> lireFilCourant(const QString &chemin, qint64 queue)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 debut = std::max<qint64>(0, f.size() - queue);
    f.seek(debut);
    const QByteArray octets = f.readAll();
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    if (debut > 0) {
        const qsizetype saut = texte.indexOf(u'\n');
        if (saut >= 0)
            texte.remove(0, saut + 1);
    }
    const std::optional<Lu> l = lu(texte);
    return l ? fil(l->chemin) : std::nullopt;
}

} // namespace

std::optional<QString> filCourant(const QString &base, const QString &session, qint64 queue)
{
    const QString chemin = fichier(base, session);
    const QFileInfo info(chemin);
    const qint64 taille = info.exists() ? info.size() : -1;
    const QDateTime date = info.exists() ? info.lastModified() : QDateTime();
    {
        const QMutexLocker garde(&verrouFils);
        const auto it = filsEnCache().constFind(chemin);
        if (it != filsEnCache().constEnd() && it->taille == taille && it->date == date)
            return it->fil;
    }
    std::optional<QString> lu = lireFilCourant(chemin, queue);
    const QMutexLocker garde(&verrouFils);
    filsEnCache().insert(chemin, FilEnCache{taille, date, lu});
    return lu;
}

QStringList reprendre(const QStringList &arguments, const QString &fil)
{
    QStringList gardes;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--session-id") {
            ++i;
            continue;
        }
        if (arguments.at(i).startsWith(QStringLiteral("--session-id=")))
            continue;
        gardes.push_back(arguments.at(i));
    }
    return gardes + QStringList{QStringLiteral("--resume"), fil};
}

QString cheminTranscript(const QString &fil, const QString &cwd)
{
    return QDir::homePath() + QStringLiteral("/.claude/projects/") + dossierProjet(cwd) + u'/' + fil +
           QStringLiteral(".jsonl");
}

QStringList argumentsIdentite(const QString &base, const QString &session, const std::optional<QString> &cwd)
{
    if (!cwd)
        return {};
    const QString fil = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    if (!chemin(base, session))
        noter(cheminTranscript(fil, *cwd), base, session);
    return {QStringLiteral("--session-id"), fil};
}

} // namespace CibleJournal

namespace CibleJournalGrok {

QString dossierChantier(const QString &chantier)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QDir::cleanPath(chantier), "-._~"));
}

QString journal(const QString &cwd, const QString &uuid)
{
    return QDir::homePath() + QStringLiteral("/.grok/sessions/") + dossierChantier(cwd) + u'/' + uuid +
           QStringLiteral("/updates.jsonl");
}

std::optional<QString> uuid(const QString &commande)
{
    const QStringList morceaux =
        commande.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        std::optional<QString> candidat;
        const QString &m = morceaux.at(i);
        if (m == u"-s" || m == u"--session-id") {
            if (i + 1 < morceaux.size())
                candidat = morceaux.at(i + 1);
        } else if (m.startsWith(QStringLiteral("--session-id="))) {
            candidat = m.mid(13);
        }
        if (candidat && estUuid(*candidat))
            return candidat->toLower();
    }
    return std::nullopt;
}

} // namespace CibleJournalGrok

namespace AncrageTmuxJournal {

namespace {
struct Table {
    QMutex verrou;
    QHash<QString, QString> tmux;
};
Table &table()
{
    static Table t;
    return t;
}
} // namespace

void noter(const QString &session, const QString &tmux)
{
    const QMutexLocker l(&table().verrou);
    table().tmux.insert(session, tmux);
}

void oublier(const QString &session)
{
    const QMutexLocker l(&table().verrou);
    table().tmux.remove(session);
}

void vider()
{
    const QMutexLocker l(&table().verrou);
    table().tmux.clear();
}

std::optional<QString> tmux(const QString &session)
{
    const QMutexLocker l(&table().verrou);
    const auto it = table().tmux.constFind(session);
    if (it == table().tmux.cend())
        return std::nullopt;
    return *it;
}

} // namespace AncrageTmuxJournal

namespace CibleJournal {

std::optional<QString> plusRecent(const QString &racine, const std::function<bool(const QFileInfo &)> &garder)
{
    QDirIterator it(racine, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    std::optional<QString> meilleur;
    QDateTime date;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isFile() || !garder(info))
            continue;
        const QDateTime modifie = info.lastModified();
        if (!modifie.isValid())
            continue;
        if (!meilleur || modifie > date) {
            meilleur = info.filePath();
            date = modifie;
        }
    }
    return meilleur;
}

} // namespace CibleJournal

namespace CibleJournalGrok {

std::optional<QString> lireCible(const QString &base, const QString &session, const QString &chantier)
{
    const std::optional<CibleJournal::Lu> l = CibleJournal::lu(lire(CibleJournal::fichier(base, session)));
    if (!l)
        return std::nullopt;
    const QString &p = l->chemin;
    if (!p.endsWith(QStringLiteral("updates.jsonl")) ||
        !p.contains(u'/' + dossierChantier(chantier) + u'/') || !QFile::exists(p))
        return std::nullopt;
    return p;
}

std::optional<QString> dernier(const QString &chantier, const QSet<QString> &sauf)
{
    return CibleJournal::plusRecent(
        QDir::homePath() + QStringLiteral("/.grok/sessions/") + dossierChantier(chantier),
        [&](const QFileInfo &info) {
            return info.fileName() == u"updates.jsonl" && !sauf.contains(info.filePath());
        });
}

std::optional<QString> trouver(const std::optional<QString> &dossier, const std::optional<QString> &session,
                               const QString &base)
{
    if (!dossier)
        return std::nullopt;
    if (!session)
        return dernier(*dossier, {});
    const std::optional<QString> tmux = AncrageTmuxJournal::tmux(*session);
    if (tmux)
        if (auto p = lireCible(base, QStringLiteral("tmux.") + *tmux, *dossier))
            return p;
    if (auto p = lireCible(base, *session, *dossier))
        return p;
    if (tmux)
        return std::nullopt;
    const std::optional<QString> p = dernier(*dossier, CibleJournalCodex::dejaPris(*session, base));
    if (p)
        CibleJournal::noter(*p, base, *session);
    return p;
}

} // namespace CibleJournalGrok

namespace CibleJournalCodex {

QSet<QString> dejaPris(const QString &sauf, const QString &base)
{
    const QString propre = QFileInfo(CibleJournal::fichier(base, sauf)).fileName();
    const QDir statuts = QFileInfo(CibleJournal::fichier(base, sauf)).dir();
    QSet<QString> pris;
    for (const QString &nom : statuts.entryList({QStringLiteral("*.cible")}, QDir::Files)) {
        if (nom == propre)
            continue;
        if (const auto l = CibleJournal::lu(lire(statuts.filePath(nom))))
            pris.insert(l->chemin);
    }
    return pris;
}

} // namespace CibleJournalCodex
