#pragma once

#include <functional>
#include <memory>

class HorlogeCampagne;

// The time and the waiting of a voice campaign session.
class PiloteCampagne {
public:
    virtual ~PiloteCampagne() = default;
    virtual std::shared_ptr<HorlogeCampagne> horloge() const = 0;
    // Waits at most `timeout` seconds for `condition`, running `pendant` while it waits; gives
    // whether the condition held.
    virtual bool attendre(double timeout, const std::function<void()> &pendant,
                          const std::function<bool()> &condition) = 0;
};

// Real waiting on the campaign's own thread. Between two looks at the condition it runs that
// thread's events for `pas` seconds: the WebSocket of the session lives there and is read then.
class PiloteCampagneReel final : public PiloteCampagne {
public:
    explicit PiloteCampagneReel(std::shared_ptr<HorlogeCampagne> horloge, double pas = 0.01);

    std::shared_ptr<HorlogeCampagne> horloge() const override { return horloge_; }
    bool attendre(double timeout, const std::function<void()> &pendant,
                  const std::function<bool()> &condition) override;

    // Runs the thread's events for `secondes`, so that what was posted (a close) goes out.
    void laisserPasser(double secondes);

private:
    std::shared_ptr<HorlogeCampagne> horloge_;
    double pas;
};
