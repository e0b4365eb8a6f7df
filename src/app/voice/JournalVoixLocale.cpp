#include "voice/JournalVoixLocale.h"

#include "platform/StateDirectory.h"
#include "voicecost/AjoutLigne.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <cmath>

namespace JournalVoixLocale {

namespace {

constexpr qint64 tailleMax = 1000000;

// One thread, so lines are written in the order of the calls.
QThreadPool &file()
{
    static QThreadPool pool;
    static const bool un = (pool.setMaxThreadCount(1), true);
    Q_UNUSED(un);
    return pool;
}

void archiverSiPlein(const QString &fichier)
{
    const QFileInfo info(fichier);
    if (!info.exists() || info.size() <= tailleMax)
        return;
    const QString archive = fichier + QStringLiteral(".old");
    QFile::remove(archive);
    QFile::rename(fichier, archive);
}

} // namespace

QString chemin()
{
    return StateDirectory::url() + QStringLiteral("/voix-locale.jsonl");
}

void ecrire(QJsonObject objet)
{
    objet.insert("t", AjoutLigne::horodatage(QDateTime::currentDateTimeUtc()));
    file().start([fichier = chemin(), ligne = AjoutLigne::json(objet)] {
        QDir().mkpath(QFileInfo(fichier).absolutePath());
        archiverSiPlein(fichier);
        AjoutLigne::ajouter(fichier, ligne);
    });
}

void attendreEcritures()
{
    file().waitForDone();
}

void statut(const QString &texte)
{
    ecrire({{"evt", "statut"}, {"message", AjoutLigne::couper(texte)}});
}

void erreur(const QString &contexte, const QString &message)
{
    ecrire({{"evt", "erreur"}, {"contexte", contexte}, {"message", AjoutLigne::couper(message)}});
}

void permissions(const QString &reconnaissance, const QString &micro)
{
    ecrire({{"evt", "permissions"}, {"reconnaissance", reconnaissance}, {"micro", micro}});
}

void modele(const QString &etat, const std::optional<QString> &detail)
{
    QJsonObject o{{"evt", "modele"}, {"etat", etat}};
    if (detail)
        o.insert("detail", AjoutLigne::couper(*detail));
    ecrire(o);
}

void fin(const QString &moteur, std::optional<double> secondesAudio, int caracteres)
{
    QJsonObject o{{"evt", "fin"}, {"moteur", moteur}, {"caracteres", caracteres}};
    if (secondesAudio)
        o.insert("audio_s", std::round(*secondesAudio * 10.0) / 10.0);
    ecrire(o);
}

int caracteres(const QString &texte)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

} // namespace JournalVoixLocale
