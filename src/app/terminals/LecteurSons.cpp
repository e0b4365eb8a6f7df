#include "terminals/LecteurSons.h"

#include "platform/audio/ServeurSon.h"

#include <QSoundEffect>
#include <QThread>

#include <algorithm>

namespace {

constexpr std::array sons{SonsSysteme::Son::tink, SonsSysteme::Son::glass, SonsSysteme::Son::basso};

std::size_t rang(SonsSysteme::Son son)
{
    return static_cast<std::size_t>(son);
}

} // namespace

LecteurSons::LecteurSons(QObject *parent) : QObject(parent) {}

LecteurSons::~LecteurSons() = default;

void LecteurSons::jouer(SonsSysteme::Son son, float volume)
{
    // The effects belong to this object's thread; a call from elsewhere is posted there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, son, volume] { jouer(son, volume); }, Qt::QueuedConnection);
        return;
    }
    // Qt waits on a mute sound server for half a minute, here on the GUI thread: the sound is
    // skipped instead.
    if (!ServeurSon::repond())
        return;
    charger();
    QList<QSoundEffect *> &copies = m_effets[rang(son)];
    const auto libre = std::find_if(copies.begin(), copies.end(), [](QSoundEffect *e) { return !e->isPlaying(); });
    QSoundEffect *effet = nullptr;
    if (libre != copies.end()) {
        effet = *libre;
        copies.erase(libre);
    } else if (copies.size() < copiesMax) {
        effet = nouvelleCopie(son);
    } else {
        // Every copy rings: the oldest starts over rather than the new sound being lost.
        effet = copies.takeFirst();
        effet->stop();
    }
    copies.push_back(effet);
    effet->setVolume(std::clamp(volume, 0.0f, 1.0f));
    effet->play();
}

const QSoundEffect *LecteurSons::effet(SonsSysteme::Son son) const
{
    const QList<QSoundEffect *> &copies = m_effets[rang(son)];
    return copies.isEmpty() ? nullptr : copies.last();
}

QList<const QSoundEffect *> LecteurSons::copies(SonsSysteme::Son son) const
{
    QList<const QSoundEffect *> r;
    for (QSoundEffect *e : m_effets[rang(son)])
        r.push_back(e);
    return r;
}

void LecteurSons::charger()
{
    if (!m_effets[0].isEmpty())
        return;
    for (SonsSysteme::Son son : sons)
        m_effets[rang(son)].push_back(nouvelleCopie(son));
}

QSoundEffect *LecteurSons::nouvelleCopie(SonsSysteme::Son son)
{
    auto *effet = new QSoundEffect(this);
    effet->setSource(SonsSysteme::url(son));
    return effet;
}
