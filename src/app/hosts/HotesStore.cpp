#include "hosts/HotesStore.h"

#include "kit/door/PorteControle.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/ssh/HotesSSH.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

HotesStore::HotesStore(QObject *parent) : QObject(parent) {}

void HotesStore::setHotes(QList<HoteSSH> hotes)
{
    if (hotes == m_hotes)
        return;
    m_hotes = std::move(hotes);
    emit hotesChanged();
}

QStringList HotesStore::noms() const
{
    QStringList n;
    for (const HoteSSH &h : m_hotes)
        n.push_back(h.nom);
    return n;
}

std::optional<HoteSSH> HotesStore::hote(const QString &nom) const
{
    for (const HoteSSH &h : m_hotes)
        if (h.nom == nom)
            return h;
    return std::nullopt;
}

void HotesStore::charger(const QString &home)
{
    const QString chemin = HotesSSH::fichier(home);
    // The user's hosts, their addresses and accounts: for the user alone.
    FichierPrive::assurerDossier(QFileInfo(chemin).absolutePath());
    if (!QFileInfo::exists(chemin))
        PorteControle::ecrireFichierPrive(chemin, HotesSSH::exemple().toUtf8());
    else
        FichierPrive::resserrer(chemin);
    QList<HoteSSH> declares;
    if (QFile f(chemin); f.open(QIODevice::ReadOnly))
        declares = HotesSSH::lireJSON(f.readAll());
    QString config;
    if (QFile f(HotesSSH::fichierSSHConfig(home)); f.open(QIODevice::ReadOnly))
        config = QString::fromUtf8(f.readAll());
    setHotes(HotesSSH::fusionner(declares, HotesSSH::parserSSHConfig(config)));
}
