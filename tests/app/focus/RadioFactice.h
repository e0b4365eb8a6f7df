#pragma once

#include "focus/RadioFocus.h"

namespace wxtest {

// A stream player that plays nothing and remembers what it was told.
class RadioFactice final : public RadioFocus {
public:
    void charger(const QUrl &url) override { source = url; joue = false; }
    void vider() override { source.clear(); joue = false; }
    void play() override { joue = !source.isEmpty(); ++lectures; }
    void pause() override { joue = false; }
    bool enLecture() const override { return joue; }
    void setVolume(float v) override { niveau = v; }
    float volume() const override { return niveau; }
    QUrl source;
    bool joue = false;
    float niveau = -1;
    int lectures = 0;
};

} // namespace wxtest
