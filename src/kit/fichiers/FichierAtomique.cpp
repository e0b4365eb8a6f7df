#include "kit/fichiers/FichierAtomique.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

namespace FichierAtomique {

namespace {

struct Attente {
    QByteArray octets;
    std::optional<QFileDevice::Permissions> droits;
};

// One lock for every waiting file: a retry and a newer write of the same file never cross.
QMutex verrou;
QHash<QString, Attente> attentes;
std::function<void(const QString &, bool)> quandAttente;

} // namespace

bool ouvrir(QSaveFile &fichier, QIODevice::OpenMode mode)
{
    return fichier.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool ecrire(const QString &chemin, const QByteArray &octets, std::optional<QFileDevice::Permissions> droits)
{
    QSaveFile f(chemin);
    if (!ouvrir(f) || (droits && !f.setPermissions(*droits)) || f.write(octets) != octets.size())
        return false;
    return f.commit();
}

bool enregistrer(const QString &chemin, const QByteArray &octets,
                 std::optional<QFileDevice::Permissions> droits)
{
    const QMutexLocker garde(&verrou);
    const bool ecrit = ecrire(chemin, octets, droits);
    const bool attendait = attentes.remove(chemin) > 0;
    if (!ecrit)
        attentes.insert(chemin, Attente{octets, droits});
    // Told under the lock, so two writers of one file are told in the order they wrote.
    if (quandAttente && ecrit == attendait)
        quandAttente(chemin, !ecrit);
    return ecrit;
}

std::optional<QByteArray> enAttente(const QString &chemin)
{
    const QMutexLocker garde(&verrou);
    const auto it = attentes.constFind(chemin);
    if (it == attentes.cend())
        return std::nullopt;
    return it->octets;
}

std::optional<QByteArray> lire(const QString &chemin)
{
    if (auto attend = enAttente(chemin))
        return attend;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool reessayer(const QString &chemin)
{
    const QMutexLocker garde(&verrou);
    const auto it = attentes.constFind(chemin);
    if (it == attentes.cend())
        return true;
    if (!ecrire(chemin, it->octets, it->droits))
        return false;
    attentes.remove(chemin);
    return true;
}

void surAttente(std::function<void(const QString &chemin, bool attend)> quand)
{
    const QMutexLocker garde(&verrou);
    quandAttente = std::move(quand);
}

} // namespace FichierAtomique
