#include "terminals/LecteurSons.h"

#include <QSoundEffect>
#include <QThread>

namespace {

constexpr std::array sons{SonsSysteme::Son::tink, SonsSysteme::Son::glass, SonsSysteme::Son::basso};

std::size_t rang(SonsSysteme::Son son)
{
    return static_cast<std::size_t>(son);
}

} // namespace

LecteurSons::LecteurSons(QObject *parent) : QObject(parent) {}

LecteurSons::~LecteurSons() = default;

void LecteurSons::jouer(SonsSysteme::Son son)
{
    // The effects belong to this object's thread; a call from elsewhere is posted there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, son] { jouer(son); }, Qt::QueuedConnection);
        return;
    }
    charger();
    QSoundEffect *effet = m_effets[rang(son)];
    // A sound that rings again starts over rather than being lost behind the previous one.
    effet->stop();
    effet->play();
}

const QSoundEffect *LecteurSons::effet(SonsSysteme::Son son) const
{
    return m_effets[rang(son)];
}

void LecteurSons::charger()
{
    if (m_effets[0])
        return;
    for (SonsSysteme::Son son : sons) {
        auto *effet = new QSoundEffect(this);
        effet->setSource(SonsSysteme::url(son));
        m_effets[rang(son)] = effet;
    }
}
