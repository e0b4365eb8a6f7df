#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

struct SortieParDefaut;

// Whether the cockpit's voice comes out of something only the user hears (headphones): the
// long conversation then keeps the microphone open while it speaks.
namespace AudioSorties {
// Headset words in the device's name.
bool nomDeCasque(const QString &nom);
// The rule over what the sound server says; no server: loudspeakers.
bool estPrivee(const std::optional<SortieParDefaut> &sortie);
// The default output now; asks the sound server (a second at most when it hangs).
bool casquePrive();

// The same question asked on a thread of its own, so that a hung sound server never holds the
// caller: `casquePrive()` gives the last answer (loudspeakers until the first comes) and asks
// again unless a question is under way. The first question leaves when the watch is made.
class VeilleCasque {
public:
    explicit VeilleCasque(std::function<bool()> question = [] { return AudioSorties::casquePrive(); });
    // Waits for the question under way.
    ~VeilleCasque();
    VeilleCasque(const VeilleCasque &) = delete;
    VeilleCasque &operator=(const VeilleCasque &) = delete;

    bool casquePrive();

private:
    struct Etat;
    void demander();

    std::function<bool()> question_;
    std::shared_ptr<Etat> etat_;
    std::unique_ptr<QThreadPool> fil_;
};
} // namespace AudioSorties
