#include "platform/UserDefaults.h"

#include "kit/fichiers/FichierPrive.h"
#include "kit/fichiers/MiseDeCote.h"

#include <QEvent>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <expected>
#include <functional>
#include <mutex>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QByteArray octets = QJsonDocument(racine).toJson(QJsonDocument::Indented);
    // Qt hands a buffered QSaveFile, whose commit renames its temporary file even when emptying
    // the buffer failed: a full disk would leave the settings empty. Written straight to the
    // temporary file, a refused byte returns false and Qt keeps the file as it was.
    const auto *fichier = qobject_cast<QFileDevice *>(&device);
    if (fichier && fichier->handle() >= 0)
        return FichierPrive::toutEcrire(fichier->handle(), octets);
    return device.write(octets) == octets.size();
}

// What this process holds for a settings file that a write could not reach (a full disk, a
// read-only folder): every key of the file as the last handle saw it. Each handle opened
// meanwhile starts from it, so what was acknowledged is read back, and written with the next
// write that succeeds.
struct Attentes {
    std::mutex mutex;
    QHash<QString, QSettings::SettingsMap> parFichier;
    std::function<void(const QString &, bool)> quandChange;
};

Attentes &attentes()
{
    static Attentes a;
    return a;
}

void signaler(const QString &fichier, bool enAttente)
{
    std::function<void(const QString &, bool)> quand;
    {
        std::lock_guard verrou(attentes().mutex);
        quand = attentes().quandChange;
    }
    if (quand)
        quand(fichier, enAttente);
}

// A settings file where there is none: "{}", owner-only, put in place whole. Qt's writer
// keeps the permissions of the file it replaces, and gives one it creates to everyone to read.
void assurerFichier(const QString &chemin)
{
    const QByteArray nom = QFile::encodeName(chemin);
    if (::access(nom.constData(), F_OK) == 0)
        return;
    QByteArray modele = nom + ".tmp-XXXXXX";
    const int fd = ::mkstemp(modele.data());
    if (fd < 0)
        return;
    const bool ecrit = FichierPrive::toutEcrire(fd, QByteArrayLiteral("{}\n")) && ::fsync(fd) == 0;
    const bool ferme = ::close(fd) == 0;
    // Never over a file another handle or process has just made.
    if (!ecrit || !ferme ||
        ::renameat2(AT_FDCWD, modele.constData(), AT_FDCWD, nom.constData(), RENAME_NOREPLACE) != 0)
        ::unlink(modele.constData());
}

// Qt's writer creates the settings' lock file with the process's umask; it is made owner-only
// by writing under a private one. The umask is the process's: written on the GUI thread, where
// the cockpit also starts its children, so no child is started meanwhile.
class ReglagesPrives final : public QSettings {
public:
    template <class... A> explicit ReglagesPrives(A &&...a) : QSettings(std::forward<A>(a)...)
    {
        reprendre();
    }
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
    // The keys of this file alone, without the fallbacks Qt reads beside it.
    QSettings::SettingsMap vue()
    {
        setFallbacksEnabled(false);
        QSettings::SettingsMap map;
        for (const QString &cle : allKeys())
            map.insert(cle, value(cle));
        setFallbacksEnabled(true);
        return map;
    }

    void reprendre()
    {
        QSettings::SettingsMap enAttente;
        {
            std::lock_guard verrou(attentes().mutex);
            const auto it = attentes().parFichier.constFind(fileName());
            if (it == attentes().parFichier.cend())
                return;
            enAttente = *it;
        }
        const QSettings::SettingsMap ici = vue();
        for (auto it = ici.cbegin(); it != ici.cend(); ++it)
            if (!enAttente.contains(it.key()))
                remove(it.key());
        for (auto it = enAttente.cbegin(); it != enAttente.cend(); ++it)
            if (ici.value(it.key()) != it.value())
                setValue(it.key(), it.value());
    }

    void ecrire()
    {
        assurerFichier(fileName());
        const mode_t avant = ::umask(S_IRWXG | S_IRWXO);
        sync();
        ::umask(avant);
        const bool ecrit = status() == QSettings::NoError;
        bool change = false;
        {
            std::lock_guard verrou(attentes().mutex);
            if (ecrit) {
                change = attentes().parFichier.remove(fileName()) > 0;
            } else {
                change = !attentes().parFichier.contains(fileName());
                attentes().parFichier.insert(fileName(), vue());
            }
        }
        if (change)
            signaler(fileName(), !ecrit);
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
    // The settings hold names, folders and phrases the user chose: an existing file is made
    // owner-only, and a missing one is created so at the first write.
    static std::once_flag prive;
    bool relire = false;
    std::call_once(prive, [&reglages, &relire] {
        const QString chemin = reglages->fileName();
        FichierPrive::assurerDossier(QFileInfo(chemin).absolutePath());
        if (auto a = examinerEtMettreDeCote(chemin, QDateTime::currentDateTimeUtc())) {
            avertissement() = std::move(a);
            relire = true;
        }
        FichierPrive::resserrer(chemin);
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
    {
        std::lock_guard verrou(attentes().mutex);
        if (const auto it = attentes().parFichier.constFind(QFile::decodeName(chemin));
            it != attentes().parFichier.cend())
            return it->value(cle);
    }
    return valeurs.value(cle);
}

bool enAttente(const QString &fichier)
{
    const QString chemin = fichier.isEmpty() ? ouvrir()->fileName() : fichier;
    std::lock_guard verrou(attentes().mutex);
    return attentes().parFichier.contains(chemin);
}

bool reessayer(const QString &fichier)
{
    if (!enAttente(fichier))
        return true;
    // The handle starts from what is held and writes it as it goes.
    if (fichier.isEmpty())
        ouvrir();
    else
        ouvrirFichier(fichier);
    return !enAttente(fichier);
}

void surAttente(std::function<void(const QString &fichier, bool enAttente)> quand)
{
    std::lock_guard verrou(attentes().mutex);
    attentes().quandChange = std::move(quand);
}

} // namespace UserDefaults
