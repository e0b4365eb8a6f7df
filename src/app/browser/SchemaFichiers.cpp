#include "browser/SchemaFichiers.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace SchemaFichiers {

namespace {

// Opaque host → the folder's canonical path, for the life of the process.
QHash<QString, QString> &dossiers()
{
    static QHash<QString, QString> d;
    return d;
}

} // namespace

QUrl adresse(const QUrl &fichier)
{
    const QFileInfo info(fichier.toLocalFile());
    const QString dossier = info.absoluteDir().canonicalPath();
    QString hote = dossiers().key(dossier);
    if (hote.isEmpty()) {
        hote = QUuid::createUuid().toString(QUuid::Id128);
        dossiers().insert(hote, dossier);
    }
    QUrl url;
    url.setScheme(QString::fromLatin1(nom));
    url.setHost(hote);
    url.setPath(u'/' + info.fileName());
    return url;
}

std::optional<QString> cheminPermis(const QUrl &requete)
{
    if (requete.scheme() != QLatin1StringView(nom))
        return std::nullopt;
    const auto dossier = dossiers().constFind(requete.host());
    if (dossier == dossiers().constEnd() || dossier->isEmpty())
        return std::nullopt;
    const QString relatif = requete.path(QUrl::FullyDecoded);
    const QString reel = QFileInfo(*dossier + u'/' + relatif).canonicalFilePath();
    if (reel.isEmpty() || !reel.startsWith(*dossier + u'/') || !QFileInfo(reel).isFile())
        return std::nullopt;
    return reel;
}

std::optional<QUrl> fichierDe(const QUrl &adresse)
{
    if (adresse.scheme() != QLatin1StringView(nom))
        return std::nullopt;
    const auto dossier = dossiers().constFind(adresse.host());
    if (dossier == dossiers().constEnd())
        return std::nullopt;
    return QUrl::fromLocalFile(*dossier + adresse.path(QUrl::FullyDecoded));
}

} // namespace SchemaFichiers
