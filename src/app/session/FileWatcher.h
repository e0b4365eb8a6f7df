#pragma once

#include "shell/Crochet.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// Tells its owner that one file or folder changed: once per burst, after half a second of
// quiet. It follows the path, not the first file found there: a file replaced by a rename
// (as editors save) or deleted and created again is watched anew, and a path that does not
// exist yet is tried again every second until it does.
//
// Built on inotify; the handler runs on the thread the watcher lives on.
class FileWatcher : public QObject {
    Q_OBJECT
public:
    struct Delais {
        std::chrono::milliseconds calme{500};    // quiet time before the handler
        std::chrono::milliseconds rearmer{200};  // re-open after delete, rename or unmount
        std::chrono::milliseconds reessai{1000}; // retry while the path cannot be opened
    };

    FileWatcher(const QString &url, std::function<void()> handler, QObject *parent = nullptr);
    FileWatcher(const QString &url, std::function<void()> handler, Delais delais, QObject *parent = nullptr);
    ~FileWatcher() override;

    // Arms from scratch, also after stop().
    void start();
    // Drops the watch and any pending handler call; nothing is reported after it.
    void stop();

    const QString url;
    bool arme() const { return wd >= 0; }

private:
    void arm();
    void tearDown();
    void lireEvenements();

    Crochet<void()> handler{"FileWatcher::handler"};
    Delais delais;
    int fd = -1; // the inotify instance, kept for the watcher's life
    int wd = -1; // the current watch, -1 when none
    bool stopped = false;
    QSocketNotifier *notifier = nullptr;
    QTimer *debounce;
    QTimer *reouverture;
};
