#include "platform/FileDeFond.h"

#include "platform/FilsLaisses.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThreadPool>

namespace {

struct Inscrite {
    QThreadPool *pool;
    int attenteMs;
};

QMutex &verrou()
{
    static QMutex m;
    return m;
}

QList<Inscrite> &inscrites()
{
    static QList<Inscrite> l;
    return l;
}

// Called as the application goes, while it is still whole: the answers posted meanwhile
// are dropped with its queue.
void drainer()
{
    QList<Inscrite> files;
    {
        QMutexLocker l(&verrou());
        files = inscrites();
    }
    for (const Inscrite &f : files)
        if (!f.pool->waitForDone(f.attenteMs))
            FilsLaisses::laisser();
}

} // namespace

namespace FileDeFond {

QThreadPool *creer(int fils, int attenteMs)
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(fils);
    QMutexLocker l(&verrou());
    if (inscrites().isEmpty())
        qAddPostRoutine(drainer);
    inscrites().append({pool, attenteMs});
    return pool;
}

} // namespace FileDeFond
