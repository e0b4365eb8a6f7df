#include "integrations/EnvFile.h"

#include "kit/door/PorteControle.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

// The file as the system describes it: an atomic replacement changes the inode even when the
// date and the size stay.
struct Empreinte {
    QString chemin;
    qint64 mtimeNs = 0;
    qint64 taille = 0;
    quint64 inode = 0;
    bool operator==(const Empreinte &) const = default;
};

std::optional<Empreinte> empreinte(const QString &chemin, const QByteArray &octets)
{
    struct stat st {};
    if (::stat(octets.constData(), &st) != 0)
        return std::nullopt;
    return Empreinte{chemin, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, qint64(st.st_size), quint64(st.st_ino)};
}

struct Cache {
    QMutex verrou;
    std::optional<Empreinte> empreinte;
    QMap<QString, QString> valeurs;
};

Cache &cache()
{
    static Cache c;
    return c;
}

std::optional<QString> lireUtf8(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = fichier.readAll();
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

bool aUnSautDeLigne(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

QString rogner(const QString &s)
{
    return Pliage::rognerEspaces(s);
}

} // namespace

QString EnvFile::dossierTravail()
{
    return QDir::homePath() + QStringLiteral("/brelvo");
}

QString EnvFile::chemin()
{
    return dossierTravail() + QStringLiteral("/.env");
}

QMap<QString, QString> EnvFile::parser(const QByteArray &contenu)
{
    QMap<QString, QString> valeurs;
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = decodeur.decode(contenu);
    if (decodeur.hasError())
        return valeurs;
    for (QString ligne : texte.split(u'\n', Qt::SkipEmptyParts)) {
        // A file saved with CRLF line ends reads like its LF twin.
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        ligne = rogner(ligne);
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0)
            continue;
        const QString cle = rogner(ligne.left(egal));
        QString valeur = rogner(ligne.mid(egal + 1));
        if (valeur.size() >= 2 && valeur.startsWith(u'"') && valeur.endsWith(u'"'))
            valeur = valeur.mid(1, valeur.size() - 2);
        if (!valeur.isEmpty())
            valeurs.insert(cle, valeur);
    }
    return valeurs;
}

namespace {

thread_local std::optional<EnvFile> instantane;

} // namespace

EnvFile::Portee::Portee() : racine(!instantane)
{
    if (racine)
        instantane = EnvFile::load();
}

EnvFile::Portee::~Portee()
{
    if (racine)
        instantane.reset();
}

EnvFile EnvFile::load()
{
    if (instantane)
        return *instantane;
    // Asked several times per language-model request: the path is spelled out again only when
    // HOME changed, and an unchanged file costs one stat.
    static QMutex verrouChemin;
    static std::string homeVu;
    static QString cheminVu;
    static QByteArray octetsVus;
    QString c;
    QByteArray octets;
    {
        const char *home = ::getenv("HOME");
        QMutexLocker garde(&verrouChemin);
        if (!home || cheminVu.isEmpty() || homeVu != home) {
            cheminVu = chemin();
            octetsVus = QFile::encodeName(cheminVu);
            homeVu = home ? home : "";
        }
        c = cheminVu;
        octets = octetsVus;
    }
    const std::optional<Empreinte> e = empreinte(c, octets);
    Cache &k = cache();
    if (e) {
        QMutexLocker verrou(&k.verrou);
        if (k.empreinte == e)
            return EnvFile{k.valeurs};
    }
    QFile fichier(c);
    const QMap<QString, QString> valeurs =
        fichier.open(QIODevice::ReadOnly) ? parser(fichier.readAll()) : QMap<QString, QString>{};
    if (e) {
        QMutexLocker verrou(&k.verrou);
        k.empreinte = e;
        k.valeurs = valeurs;
    }
    return EnvFile{valeurs};
}

namespace EnvFileEditor {

QString upsert(const QString &texte, const QString &cle, const QString &valeur)
{
    QStringList lignes = texte.isEmpty() ? QStringList{} : texte.split(u'\n');
    const QString nouvelle = cle + u'=' + valeur;
    // The reader keeps the last value of a key: a later line of the same key is blanked, or
    // it would still win over the one just written.
    bool trouvee = false;
    for (QString &ligne : lignes) {
        const QString propre = rogner(ligne);
        if (propre.isEmpty() || propre.startsWith(u'#'))
            continue;
        const qsizetype egal = propre.indexOf(u'=');
        if (egal >= 0 && rogner(propre.left(egal)) == cle) {
            ligne = std::exchange(trouvee, true) ? cle + u'=' : nouvelle;
        }
    }
    if (trouvee)
        return lignes.join(u'\n');
    bool finAvecSaut = false;
    if (!lignes.isEmpty() && lignes.last().isEmpty()) {
        lignes.removeLast();
        finAvecSaut = true;
    }
    const QString m = QString::fromUtf16(marqueur);
    if (std::none_of(lignes.cbegin(), lignes.cend(), [&](const QString &l) { return rogner(l) == m; }))
        lignes.append(m);
    lignes.append(nouvelle);
    QString resultat = lignes.join(u'\n');
    if (finAvecSaut)
        resultat += u'\n';
    return resultat;
}

namespace {

std::expected<void, QString> ecrire(const QList<std::pair<QString, QString>> &paires)
{
    for (const auto &[cle, valeur] : paires)
        if (aUnSautDeLigne(cle) || aUnSautDeLigne(valeur))
            return std::unexpected(L(QStringLiteral("Une clé ou une valeur sur plusieurs lignes ne peut pas aller dans .env.")));
    const QString c = EnvFile::chemin();
    const QFileInfo info(c);
    if (!info.dir().exists())
        return std::unexpected(Lf(QStringLiteral("Le dossier %@ n'existe pas."), info.absolutePath()));
    QString texte;
    if (info.exists()) {
        const auto lu = lireUtf8(c);
        // A file we cannot read back whole is left as it is rather than replaced.
        if (!lu)
            return std::unexpected(Lf(QStringLiteral("Impossible de relire %@ : le fichier est gardé tel quel."), c));
        texte = *lu;
    } else {
        texte = QString::fromUtf16(entete) + u'\n';
    }
    for (const auto &[cle, valeur] : paires)
        texte = upsert(texte, cle, valeur);
    if (auto ecrit = PorteControle::ecrireFichierPrive(c, texte.toUtf8()); !ecrit)
        return ecrit;
    if (!QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::unexpected(Lf(QStringLiteral("Impossible de protéger %@."), c));
    return {};
}

} // namespace

std::expected<void, QString> write(const QMap<QString, QString> &valeurs)
{
    QList<std::pair<QString, QString>> paires;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        if (!it.value().isEmpty())
            paires.append({it.key(), it.value()});
    return ecrire(paires);
}

std::expected<void, QString> writeKey(const QString &cle, const QString &valeur)
{
    return ecrire({{cle, valeur}});
}

} // namespace EnvFileEditor
