#pragma once

#include "terminals/SonsSysteme.h"

#include <QList>
#include <QObject>

#include <array>

class QSoundEffect;

// Plays the system sounds. The effects are made on the first sound, one of each at once so
// that the next events ring without waiting for a file, then kept for the life of the
// player. A sound asked while the same one still rings plays on a copy of its own, so the
// two overlap and neither cuts the other; a few copies are kept per sound, and past that the
// oldest starts over. Playing never waits: a sound still loading starts as soon as it is
// ready, and without an audio device, or with a sound server that does not answer, it
// simply stays silent.
class LecteurSons final : public QObject {
public:
    // Copies of one sound that may ring at once.
    static constexpr int copiesMax = 4;

    explicit LecteurSons(QObject *parent = nullptr);
    ~LecteurSons() override;

    // From any thread: the sound is played on the player's own thread, at a level from 0 to 1.
    void jouer(SonsSysteme::Son son, float volume = 1.0f);

    // The effect that played this sound last (the first one made before any), or none before
    // the first sound.
    const QSoundEffect *effet(SonsSysteme::Son son) const;
    // Every copy made for this sound.
    QList<const QSoundEffect *> copies(SonsSysteme::Son son) const;

private:
    void charger();
    QSoundEffect *nouvelleCopie(SonsSysteme::Son son);

    // Per sound: its copies, most recently started last.
    std::array<QList<QSoundEffect *>, 3> m_effets{};
};
