#include "scenes/RecettesStore.h"

#include "kit/fichiers/FichierAtomique.h"
#include "scenes/Recettes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

RecettesStore::RecettesStore(QString home, QObject *parent) : QObject(parent), m_home(std::move(home)) {}

QString RecettesStore::chemin() const
{
    return m_home + QStringLiteral("/.config/harlune/recettes.json");
}

void RecettesStore::charger()
{
    if (m_charge)
        return;
    m_charge = true;
    QFile f(chemin());
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_aMettreDeCote = true;
        return;
    }
    const Recettes::Lecture lecture = Recettes::lire(f.readAll(), maintenant());
    m_aMettreDeCote = !lecture.intacte;
    m_recettes = lecture.recettes;
    emit recettesChanged();
}

QStringList RecettesStore::noms()
{
    charger();
    QStringList n;
    for (const RecetteScene &r : m_recettes)
        n.append(r.nom);
    return n;
}

bool RecettesStore::poser(const RecetteScene &recette)
{
    charger();
    m_recettes = Recettes::poser(recette, m_recettes);
    emit recettesChanged();
    return ecrire();
}

bool RecettesStore::retirer(const QString &nom)
{
    charger();
    const QList<RecetteScene> reste = Recettes::retirer(nom, m_recettes);
    if (reste.size() == m_recettes.size())
        return false;
    m_recettes = reste;
    emit recettesChanged();
    return ecrire();
}

bool RecettesStore::contient(const QString &id)
{
    charger();
    return std::any_of(m_recettes.begin(), m_recettes.end(), [&](const RecetteScene &r) { return r.id == id; });
}

bool RecettesStore::retirerParId(const QString &id)
{
    if (!contient(id))
        return false;
    m_recettes.removeIf([&](const RecetteScene &r) { return r.id == id; });
    emit recettesChanged();
    return ecrire();
}

bool RecettesStore::ecrire()
{
    const QByteArray octets = Recettes::ecrireJSON(m_recettes);
    const QString cible = chemin();
    QDir().mkpath(QFileInfo(cible).absolutePath());
    if (m_aMettreDeCote && QFile::exists(cible)) {
        const QString copie =
            cible + QStringLiteral(".bak-") + maintenant().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        // The file stays where it is, and nothing is written over it, unless it could be kept.
        if (!QFile::rename(cible, copie))
            return false;
        m_aMettreDeCote = false;
        emit misDeCote(copie);
    }
    // Refused by the disk, the list waits in this process and is written once there is room.
    return FichierAtomique::enregistrer(cible, octets);
}
