#include "platform/UserDefaults.h"

#include "kit/fichiers/FichierPrive.h"
#include "kit/fichiers/MiseDeCote.h"

#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QHash>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <expected>
#include <mutex>

#include <sys/stat.h>

namespace UserDefaults {

namespace {

// The object the file holds, or why it holds none.
std::expected<QJsonObject, std::pair<Illisible::Raison, QString>> analyser(const QByteArray &octets)
{
    if (octets.trimmed().isEmpty())
        return QJsonObject{};
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError)
        return std::unexpected(std::pair(Illisible::Raison::json, QString::number(erreur.offset)));
    if (!doc.isObject())
        return std::unexpected(std::pair(Illisible::Raison::pasObjet, QString()));
    return doc.object();
}

bool lire(QIODevice &device, QSettings::SettingsMap &map)
{
    if (device.size() > tailleMax)
        return false;
    const auto lu = analyser(device.readAll());
    if (!lu)
        return false;
    const QJsonObject &racine = *lu;
    for (auto it = racine.begin(); it != racine.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool ecrire(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject racine;
    for (auto it = map.begin(); it != map.end(); ++it)
        racine.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(racine).toJson(QJsonDocument::Indented)) >= 0;
}

// Qt's writer creates the settings' lock file, and a settings file where there was none,
// with the process's umask; both are made owner-only by writing under a private one. The
// umask is the process's: written on the GUI thread, where the cockpit also starts its
// children, so no child is started meanwhile.
class ReglagesPrives final : public QSettings {
public:
    using QSettings::QSettings;
    ~ReglagesPrives() override { ecrire(); }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return QSettings::event(e);
        ecrire();
        return true;
    }

private:
    void ecrire()
    {
        const mode_t avant = ::umask(S_IRWXG | S_IRWXO);
        sync();
        ::umask(avant);
    }
};

std::optional<Illisible> &avertissement()
{
    static std::optional<Illisible> illisible;
    return illisible;
}

} // namespace

namespace {

std::optional<Illisible> examinerEtMettreDeCote(const QString &chemin, const QDateTime &quand)
{
    QFile fichier(chemin);
    if (!fichier.exists())
        return std::nullopt;
    Illisible i;
    i.fichier = QFileInfo(chemin).fileName();
    if (!fichier.open(QIODevice::ReadOnly)) {
        i.raison = Illisible::Raison::ouverture;
        i.detail = fichier.errorString();
    } else if (fichier.size() > tailleMax) {
        i.raison = Illisible::Raison::taille;
        i.detail = QString::number(fichier.size() / (1024 * 1024));
    } else if (const auto lu = analyser(fichier.readAll()); !lu) {
        i.raison = lu.error().first;
        i.detail = lu.error().second;
    } else {
        return std::nullopt;
    }
    fichier.close();
    if (const auto aCote = MiseDeCote::mettreDeCote(chemin, quand))
        i.copie = QFileInfo(*aCote).fileName();
    return i;
}

} // namespace

QString Illisible::phrase() const
{
    QString pourquoi;
    switch (raison) {
    case Raison::ouverture:
        pourquoi = detail;
        break;
    case Raison::taille:
        pourquoi = QStringLiteral("%1 Mo, au-delà des %2 Mo qu'il peut faire")
                       .arg(detail)
                       .arg(tailleMax / (1024 * 1024));
        break;
    case Raison::json:
        pourquoi = QStringLiteral("JSON invalide à l'octet %1").arg(detail);
        break;
    case Raison::pasObjet:
        pourquoi = QStringLiteral("ce n'est pas un objet JSON");
        break;
    }
    if (copie)
        return QStringLiteral(
                   "Les réglages (%1) étaient illisibles (%2) : le fichier est gardé à part sous %3 et "
                   "les réglages repartent de leurs valeurs par défaut.")
            .arg(fichier, pourquoi, *copie);
    return QStringLiteral("Les réglages (%1) sont illisibles (%2) et n'ont pu être mis à part : les réglages "
                          "repartent de leurs valeurs par défaut.")
        .arg(fichier, pourquoi);
}

std::optional<QString> mettreDeCoteSiIllisible(const QString &chemin, const QDateTime &quand)
{
    const auto i = examinerEtMettreDeCote(chemin, quand);
    return i ? std::optional(i->phrase()) : std::nullopt;
}

QString avertissementChargement()
{
    ouvrir();
    return avertissement() ? avertissement()->phrase() : QString();
}

std::optional<Illisible> illisibleAuChargement()
{
    ouvrir();
    return avertissement();
}

QSettings::Format format()
{
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("json"), lire, ecrire);
    return f;
}

std::unique_ptr<QSettings> ouvrir()
{
    const auto nouveau = []() -> std::unique_ptr<QSettings> {
        return std::make_unique<ReglagesPrives>(format(), QSettings::UserScope, QStringLiteral("Wexmoor"),
                                                QStringLiteral("Wexmoor"));
    };
    auto reglages = nouveau();
    // The settings hold names, folders and phrases the user chose. Qt's writer keeps the
    // permissions of the file it replaces, so an owner-only file stays one.
    static std::once_flag prive;
    bool relire = false;
    std::call_once(prive, [&reglages, &relire] {
        const QString chemin = reglages->fileName();
        FichierPrive::assurerDossier(QFileInfo(chemin).absolutePath());
        if (auto a = examinerEtMettreDeCote(chemin, QDateTime::currentDateTimeUtc())) {
            avertissement() = std::move(a);
            relire = true;
        }
        FichierPrive::preparer(chemin);
    });
    // The first handle read the unreadable file; the next one sees the empty one in its place.
    if (relire) {
        reglages.reset();
        reglages = nouveau();
    }
    return reglages;
}

std::unique_ptr<QSettings> ouvrirFichier(const QString &chemin)
{
    return std::make_unique<ReglagesPrives>(chemin, format());
}

QVariant valeur(const QString &cle)
{
    // What the file was when it was last read: a rewrite (Qt replaces the file) changes it.
    struct Empreinte {
        bool existe = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t taille = 0;
        timespec modifie{};
        bool operator==(const Empreinte &a) const
        {
            return existe == a.existe && dev == a.dev && ino == a.ino && taille == a.taille &&
                   modifie.tv_sec == a.modifie.tv_sec && modifie.tv_nsec == a.modifie.tv_nsec;
        }
    };
    static std::mutex mutex;
    static std::optional<Empreinte> lue;
    static QHash<QString, QVariant> valeurs;
    static const QByteArray chemin = QFile::encodeName(ouvrir()->fileName());

    struct stat st {};
    Empreinte maintenant;
    if (::stat(chemin.constData(), &st) == 0)
        maintenant = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    std::lock_guard verrou(mutex);
    if (lue != maintenant) {
        // Read from the file itself: Qt's own cache of it trusts size and millisecond date, and
        // keeps an old text when the file is replaced by one of the same size within that time.
        QSettings::SettingsMap lues;
        QFile fichier(QFile::decodeName(chemin));
        if (maintenant.existe && fichier.open(QIODevice::ReadOnly))
            lire(fichier, lues);
        valeurs.clear();
        for (auto it = lues.cbegin(); it != lues.cend(); ++it)
            valeurs.insert(it.key(), it.value());
        lue = maintenant;
    }
    return valeurs.value(cle);
}

} // namespace UserDefaults
