#include "voice/MicCourtesy.h"

#include "kit/temps/Horloge.h"

MicCourtesyWatch::MicCourtesyWatch(std::function<std::optional<bool>()> autrui, Horloge &horloge, QObject *parent)
    : QObject(parent), autrui_(std::move(autrui)), horloge_(horloge)
{
}

MicCourtesyWatch::~MicCourtesyWatch() = default;

void MicCourtesyWatch::start()
{
    if (pollTask_)
        return;
    tour();
}

void MicCourtesyWatch::tour()
{
    // Armed before the check, so that a stop() from its event is not undone.
    pollTask_ = horloge_.apres(pollInterval, [this] { tour(); });
    check();
}

void MicCourtesyWatch::stop()
{
    pollTask_.reset();
    suspended_ = false;
}

// A read that fails counts as free: an error never takes the wake word away.
void MicCourtesyWatch::check()
{
    const std::optional<bool> pris = autrui_ ? autrui_() : std::nullopt;
    const bool occupe = pris.value_or(false) && !(weAreCapturing && weAreCapturing());
    if (occupe && !suspended_) {
        suspended_ = true;
        if (onChange)
            onChange(MicCourtesy::Event::suspend);
    } else if (!occupe && suspended_) {
        suspended_ = false;
        if (onChange)
            onChange(MicCourtesy::Event::resume);
    }
}
