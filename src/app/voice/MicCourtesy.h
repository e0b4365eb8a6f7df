#pragma once

#include "shell/Crochet.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Horloge;
class Echeance;

namespace MicCourtesy {
enum class Event { suspend, resume };
}

// Gives the microphone way to other applications (a video call): every 10 s, looks whether
// another program records from the default input, and says so once on each change.
class MicCourtesyWatch final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval{10000};

    // `autrui`: whether another program records from the default input; nothing when that
    // cannot be read.
    MicCourtesyWatch(std::function<std::optional<bool>()> autrui, Horloge &horloge, QObject *parent = nullptr);
    ~MicCourtesyWatch() override;

    Crochet<void(MicCourtesy::Event)> onChange{"MicCourtesyWatch::onChange"};
    Crochet<bool()> weAreCapturing{"MicCourtesyWatch::weAreCapturing"};

    void start();
    void stop();
    bool polling() const { return bool(pollTask_); }
    bool suspended() const { return suspended_; }

    void check();

private:
    void tour();

    std::function<std::optional<bool>()> autrui_;
    Horloge &horloge_;
    std::unique_ptr<Echeance> pollTask_;
    bool suspended_ = false;
};
