#pragma once

#include "shell/Crochet.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The stream player behind the focus tile's stations. `RadioFocus::media()` plays through
// QtMultimedia; tests give a fake.
class RadioFocus {
public:
    virtual ~RadioFocus() = default;
    // Replaces the current stream with `url`, not yet playing.
    virtual void charger(const QUrl &url) = 0;
    virtual void vider() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Playing or waiting for data to play.
    virtual bool enLecture() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

    // The loaded stream could not be reached, could not be decoded, or was cut.
    Crochet<void(const QString &detail)> surEchec{"RadioFocus::surEchec"};

    static std::unique_ptr<RadioFocus> media();
};
