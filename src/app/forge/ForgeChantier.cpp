#include "forge/ForgeChantier.h"

#include "forge/Sha256Flux.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

QString ForgeJournalEntry::horodatage(const QDateTime &quand)
{
    return quand.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

namespace ForgeJournal {

QString line(const ForgeJournalEntry &e)
{
    // QJsonObject keeps its keys sorted, and its compact form escapes neither "/" nor non-ASCII.
    QJsonObject o{{QStringLiteral("ts"), e.ts}, {QStringLiteral("type"), e.type}, {QStringLiteral("detail"), e.detail}};
    if (e.outil)
        o.insert(QStringLiteral("outil"), *e.outil);
    if (e.resultatTronque)
        o.insert(QStringLiteral("resultatTronque"), *e.resultatTronque);
    if (e.parQui)
        o.insert(QStringLiteral("parQui"), *e.parQui);
    if (e.hash)
        o.insert(QStringLiteral("hash"), *e.hash);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void append(const ForgeJournalEntry &entree, const QString &fichier)
{
    const QByteArray octets = (line(entree) + u'\n').toUtf8();
    if (!FichierAtomique::enAttente(fichier)) {
        QFile f(fichier);
        if (f.exists() && f.open(QIODevice::Append | QIODevice::Unbuffered)) {
            const qint64 avant = f.size();
            if (f.write(octets) == octets.size())
                return;
            // A line the disk cut is taken back; the whole journal waits below.
            f.resize(avant);
        }
    }
    // A journal the disk refused waits whole in this process, with every line since, and is
    // written once there is room; one that cannot be read is never replaced.
    const auto avant = FichierAtomique::lire(fichier);
    if (!avant && QFileInfo::exists(fichier))
        return;
    FichierAtomique::enregistrer(fichier, avant.value_or(QByteArray()) + octets,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace ForgeJournal

namespace {

// What the system said about that path, as its own message.
QString erreurSysteme(const QString &chemin, int code)
{
    return code ? chemin + QStringLiteral(" : ") + qt_error_string(code) : chemin;
}

} // namespace

QString ForgeChantier::texteId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::expected<ForgeChantier, QString> ForgeChantier::creer(const QString &base, const QUuid &id,
                                                            const std::optional<QString> &mission)
{
    const QString racine = QDir(base).filePath(QStringLiteral("forge/") + texteId(id));
    QDir dossier(racine);
    // The user's files and what the work made of them: for the user alone.
    for (const QString &d :
         {QDir(base).filePath(QStringLiteral("forge")), racine, dossier.filePath(QStringLiteral("entrants")),
          dossier.filePath(QStringLiteral("sortants"))}) {
        if (const int code = ForgeGarde::creerDossiers(d))
            return std::unexpected(erreurSysteme(d, code));
        if (!FichierPrive::assurerDossier(d))
            return std::unexpected(erreurSysteme(d, EACCES));
    }
    const QString journal = dossier.filePath(QStringLiteral("journal.jsonl"));
    if (!QFile::exists(journal)) {
        QFile f(journal);
        if (!FichierPrive::ouvrir(f, QIODevice::WriteOnly))
            return std::unexpected(journal + QStringLiteral(" : ") + f.errorString());
    }
    if (mission)
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("mission"),
                              *mission},
                             journal);
    return ForgeChantier{id, racine};
}

QString ForgeChantier::journal() const
{
    return QDir(racine).filePath(QStringLiteral("journal.jsonl"));
}

QString ForgeChantier::sortants() const
{
    return QDir(racine).filePath(QStringLiteral("sortants"));
}

QString description(const EchecEntrant &echec)
{
    if (const auto *e = std::get_if<ForgeErreur>(&echec))
        return e->description();
    return std::get<QString>(echec);
}

std::expected<QString, EchecEntrant> ForgeChantier::copierEntrant(const QString &nom, const QByteArray &data) const
{
    const QString propre = ForgeGarde::nomPropre(nom);
    const auto cible = ForgeGarde::resoudre(propre, QDir(racine).filePath(QStringLiteral("entrants")));
    if (!cible)
        return std::unexpected(EchecEntrant{ForgeErreur::cheminRejete(nom)});
    QSaveFile f(*cible);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(data) != data.size() ||
        !f.commit())
        return std::unexpected(EchecEntrant{Lf(QStringLiteral("Copie de « %@ » impossible : %@"), propre, f.errorString())});
    ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("entrant"),
                          propre, std::nullopt, std::nullopt, std::nullopt, ForgeHash::hex(data)},
                         journal());
    return *cible;
}

std::optional<QDateTime> ForgeChantier::dateCreation(const QString &chemin)
{
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(chemin).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME,
                &st) != 0)
        return std::nullopt;
    const statx_timestamp *t = (st.stx_mask & STATX_BTIME) ? &st.stx_btime
                               : (st.stx_mask & STATX_MTIME) ? &st.stx_mtime
                                                             : nullptr;
    if (!t)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(t->tv_sec) * 1000 + t->tv_nsec / 1000000, Qt::UTC);
}

void ForgeChantier::purger(const QString &base, int jours, const QDateTime &maintenant)
{
    const QDir forge(QDir(base).filePath(QStringLiteral("forge")));
    const qint64 limite = qint64(jours) * 86400 * 1000;
    for (const QFileInfo &entree : forge.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (entree.fileName().startsWith(u'.'))
            continue;
        const auto cree = dateCreation(entree.filePath());
        if (!cree || maintenant.toMSecsSinceEpoch() - cree->toMSecsSinceEpoch() <= limite)
            continue;
        // A link is removed itself: what it points to is not the forge's to delete.
        if (entree.isDir() && !entree.isSymLink())
            QDir(entree.filePath()).removeRecursively();
        else
            QFile::remove(entree.filePath());
    }
}

namespace ForgeBriefEntrant {

ForgeEntrant entrant(const QString &mission, const QString &contexteTexte)
{
    QString texte = QStringLiteral("# Mission\n\n") + mission.trimmed() + u'\n';
    if (const QString contexte = contexteTexte.trimmed(); !contexte.isEmpty())
        texte += u'\n' + contexte + u'\n';
    return {QStringLiteral("mission.md"), texte.toUtf8()};
}

} // namespace ForgeBriefEntrant

namespace ForgeGarde {

namespace {

// Where a path really leads: the links of its existing part followed, the missing components
// put back. Nothing when a link on the way leads nowhere: what it would create is unknown.
std::optional<QString> emplacementReel(const QString &chemin)
{
    QString existant = QDir::cleanPath(chemin);
    QStringList manquants;
    for (;;) {
        const QFileInfo info(existant);
        if (info.exists())
            break;
        if (info.isSymLink())
            return std::nullopt;
        if (existant == u"/")
            break;
        manquants.prepend(info.fileName());
        existant = info.absolutePath();
    }
    QString reel = QFileInfo(existant).canonicalFilePath();
    if (reel.isEmpty())
        return std::nullopt;
    for (const QString &m : manquants)
        reel += u'/' + m;
    return QDir::cleanPath(reel);
}

bool dedans(const QString &chemin, const QString &racine)
{
    const QString prefixe = racine.endsWith(u'/') ? racine : racine + u'/';
    return chemin == racine || chemin.startsWith(prefixe);
}

} // namespace

std::optional<QString> resoudre(const QString &chemin, const QString &racine)
{
    const QString rogne = Pliage::rognerEspaces(chemin);
    if (rogne.isEmpty() || rogne.startsWith(u'/') || rogne.startsWith(u'~'))
        return std::nullopt;
    for (const QString &piece : rogne.split(u'/', Qt::SkipEmptyParts))
        if (piece == u"..")
            return std::nullopt;
    const auto racineReelle = emplacementReel(QDir(racine).absolutePath());
    if (!racineReelle)
        return std::nullopt;
    const QString candidat = QDir::cleanPath(*racineReelle + u'/' + rogne);
    if (!dedans(candidat, *racineReelle))
        return std::nullopt;
    const auto reel = emplacementReel(candidat);
    if (!reel || !dedans(*reel, *racineReelle))
        return std::nullopt;
    return candidat;
}

int creerDossiers(const QString &dossier)
{
    QStringList manquants;
    QString existant = QDir::cleanPath(dossier);
    while (!QFileInfo::exists(existant) && existant != u"/") {
        manquants.prepend(existant);
        existant = QFileInfo(existant).absolutePath();
    }
    if (!QFileInfo(existant).isDir())
        return ENOTDIR;
    for (const QString &d : manquants)
        if (::mkdir(QFile::encodeName(d).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    return 0;
}

QString nomPropre(const QString &nom)
{
    QString s = nom;
    while (s.size() > 1 && s.endsWith(u'/'))
        s.chop(1);
    QString dernier = s == u"/" ? s : s.section(u'/', -1);
    dernier.replace(u'/', u'-').replace(u'\\', u'-');
    dernier = Pliage::rognerEspaces(dernier);
    return dernier.isEmpty() ? QStringLiteral("piece-jointe") : dernier;
}

} // namespace ForgeGarde

namespace ForgeHash {

QString hex(const QByteArray &octets)
{
    Sha256Flux flux;
    flux.ajouter(octets);
    return QString::fromLatin1(flux.resultat().toHex());
}

} // namespace ForgeHash

namespace ForgeRouting {

bool looksLikeForge(const QString &texte)
{
    static const QStringList mots = [] {
        QStringList l;
        for (const char *m : {"csv", "xlsx", "xls", "tableur", "entete", "en-tete", "header", "colonne", "colonnes",
                              "fusionne", "fusion", "fusionner", "convertis", "convertir", "conversion", "transforme",
                              "transformer", "renomme", "renommer", "rapport", "dashboard", "tableau de bord", "script",
                              "genere un fichier", "genere le fichier", "forge"})
            l << Pliage::plier(QString::fromUtf8(m));
        return l;
    }();
    const QString plie = Pliage::plier(texte);
    for (const QString &m : mots)
        if (plie.contains(m))
            return true;
    return false;
}

} // namespace ForgeRouting
