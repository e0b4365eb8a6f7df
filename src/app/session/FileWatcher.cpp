#include "session/FileWatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A vnode-like view: changes of the object itself, and entries coming and going in a folder.
constexpr uint32_t masque = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                            IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
constexpr uint32_t entrees = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t disparu = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

FileWatcher::FileWatcher(const QString &url, std::function<void()> handler, QObject *parent)
    : FileWatcher(url, std::move(handler), Delais{}, parent)
{
}

FileWatcher::FileWatcher(const QString &url, std::function<void()> handler, Delais delais, QObject *parent)
    : QObject(parent), url(url), handler(std::move(handler)), delais(delais), debounce(new QTimer(this)),
      reouverture(new QTimer(this))
{
    debounce->setSingleShot(true);
    reouverture->setSingleShot(true);
    connect(debounce, &QTimer::timeout, this, [this] {
        if (!stopped && this->handler)
            this->handler();
    });
    connect(reouverture, &QTimer::timeout, this, &FileWatcher::arm);
}

FileWatcher::~FileWatcher()
{
    stop();
    if (notifier)
        notifier->setEnabled(false);
    if (fd >= 0)
        ::close(fd);
}

void FileWatcher::start()
{
    stopped = false;
    arm();
}

void FileWatcher::stop()
{
    stopped = true;
    debounce->stop();
    reouverture->stop();
    tearDown();
}

void FileWatcher::arm()
{
    if (stopped)
        return;
    tearDown();
    reouverture->stop();
    if (fd < 0) {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            reouverture->start(delais.reessai);
            return;
        }
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &FileWatcher::lireEvenements);
    }
    wd = ::inotify_add_watch(fd, QFile::encodeName(url).constData(), masque);
    if (wd < 0)
        reouverture->start(delais.reessai);
}

void FileWatcher::tearDown()
{
    if (wd >= 0 && fd >= 0)
        ::inotify_rm_watch(fd, wd);
    wd = -1;
}

void FileWatcher::lireEvenements()
{
    alignas(inotify_event) char tampon[4096];
    bool change = false;
    bool rearmer = false;
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(tampon + i);
            i += ssize_t(sizeof(inotify_event) + e->len);
            // Events of a watch already torn down (or of an earlier arm) are stale.
            if (e->wd != wd || wd < 0)
                continue;
            // Inside a watched folder only entries coming and going count, not their content.
            if (e->len > 0 && !(e->mask & entrees))
                continue;
            if ((e->mask & IN_IGNORED) && !(e->mask & disparu & ~IN_IGNORED)) {
                rearmer = true;
                continue;
            }
            change = true;
            if (e->mask & disparu)
                rearmer = true;
        }
    }
    if (stopped)
        return;
    if (change)
        debounce->start(delais.calme);
    if (rearmer && !reouverture->isActive()) {
        // The old watch is gone with its file; the path may soon name a new one.
        wd = -1;
        reouverture->start(delais.rearmer);
    }
}
