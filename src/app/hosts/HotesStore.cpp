#include "hosts/HotesStore.h"

#include "brains/CLIRunner.h"
#include "kit/door/PorteControle.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/ssh/SondeHote.h"
#include "terminals/EnvTerminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <QCoroTask>

namespace {

// ssh gives up connecting after this; the whole probe after `delaiSonde`.
constexpr int delaiConnexion = 3;
constexpr double delaiSonde = 8;

} // namespace

HotesStore::HotesStore(QObject *parent) : QObject(parent)
{
    connect(&m_vues, &VuesSSH::changed, this, &HotesStore::vuesChanged);
}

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
    const HotesSSH::ConfigLue config = HotesSSH::lireSSHConfig(home);
    setHotes(HotesSSH::fusionner(declares, config.hotes));
    m_vues.demander(m_hotes, config.fichiers);
}

QString HotesStore::destinationVue(const HoteSSH &hote) const
{
    const auto vue = m_vues.vue(hote);
    return vue && !vue->echec ? vue->texte : hote.destination;
}

std::optional<bool> HotesStore::joignable(const QString &nom) const
{
    if (const auto it = m_joignables.constFind(nom); it != m_joignables.cend())
        return *it;
    return std::nullopt;
}

QVariantMap HotesStore::joignablesPourVue() const
{
    QVariantMap carte;
    for (auto it = m_joignables.cbegin(); it != m_joignables.cend(); ++it)
        carte.insert(it.key(), it.value());
    return carte;
}

void HotesStore::sonder(const QDateTime &now)
{
    for (const HoteSSH &h : m_hotes) {
        const auto derniere = m_dernieresSondes.constFind(h.nom);
        // A clock set back gives a negative age: that host counts as freshly probed.
        if (derniere != m_dernieresSondes.cend() && !SondeHote::perimee(*derniere, now))
            continue;
        if (m_sondesEnVol.contains(h.nom))
            continue;
        m_sondesEnVol.insert(h.nom);
        m_aLancer.append(h);
    }
    lancerSuivante();
}

// One ssh started per turn of the event loop: twenty forks in one go would hold the GUI thread
// for several frames.
void HotesStore::lancerSuivante()
{
    if (m_aLancer.isEmpty() || m_lancementPrevu)
        return;
    m_lancementPrevu = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lancementPrevu = false;
            if (m_aLancer.isEmpty())
                return;
            lancerSonde(m_aLancer.takeFirst());
            lancerSuivante();
        },
        Qt::QueuedConnection);
}

void HotesStore::lancerSonde(HoteSSH hote)
{
    [](QPointer<HotesStore> moi, HoteSSH hote) -> QCoro::Task<void> {
        bool repond = false;
        if (const auto arguments = CommandeSSH::argumentsSonde(hote, delaiConnexion)) {
            const auto r = co_await CLIRunner::run(CommandeSSH::binaire, *arguments,
                                                   EnvTerminal::environnementProcessus(), delaiSonde);
            repond = r && !r->timedOut && !r->parSignal && r->exitCode == 0;
        }
        if (moi)
            moi->noterSonde(hote.nom, repond);
    }(QPointer(this), std::move(hote));
}

void HotesStore::noterSonde(const QString &nom, bool joignable)
{
    m_dernieresSondes.insert(nom, horloge());
    m_sondesEnVol.remove(nom);
    const auto avant = this->joignable(nom);
    m_joignables.insert(nom, joignable);
    if (avant != joignable)
        emit joignablesChanged();
    emit sondeFinie(nom);
}
