#include "forge/ForgeChantier.h"

#include "kit/fichiers/FichierPrive.h"
#include "kit/texte/Pliage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
    QFile f(fichier);
    if (f.exists() && f.open(QIODevice::Append)) {
        f.write(octets);
        return;
    }
    QSaveFile neuf(fichier);
    if (neuf.open(QIODevice::WriteOnly) && neuf.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        neuf.write(octets);
        neuf.commit();
    }
}

} // namespace ForgeJournal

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
    if (!FichierPrive::assurerDossier(QDir(base).filePath(QStringLiteral("forge"))) ||
        !FichierPrive::assurerDossier(racine) ||
        !FichierPrive::assurerDossier(dossier.filePath(QStringLiteral("entrants"))) ||
        !FichierPrive::assurerDossier(dossier.filePath(QStringLiteral("sortants"))))
        return std::unexpected(racine);
    const QString journal = dossier.filePath(QStringLiteral("journal.jsonl"));
    if (!QFile::exists(journal)) {
        QFile f(journal);
        if (!FichierPrive::ouvrir(f, QIODevice::WriteOnly))
            return std::unexpected(journal);
    }
    if (mission)
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("mission"),
                              *mission},
                             journal);
    return ForgeChantier{id, racine};
}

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
