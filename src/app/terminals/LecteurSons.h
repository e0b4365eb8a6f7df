#pragma once

#include "terminals/SonsSysteme.h"

#include <QObject>

#include <array>

class QSoundEffect;

// Plays the system sounds. The effects are made on the first sound, all three at once so
// that the next events ring without waiting for a file, then kept for the life of the
// player. Playing never waits: a sound still loading starts as soon as it is ready, and
// without an audio device it simply stays silent.
class LecteurSons final : public QObject {
public:
    explicit LecteurSons(QObject *parent = nullptr);
    ~LecteurSons() override;

    // From any thread: the sound is played on the player's own thread.
    void jouer(SonsSysteme::Son son);

    // The effect that plays this sound, or none before the first sound.
    const QSoundEffect *effet(SonsSysteme::Son son) const;

private:
    void charger();

    std::array<QSoundEffect *, 3> m_effets{};
};
