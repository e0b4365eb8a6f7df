#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <functional>

class QQuickItem;

// One clock for what redraws on its own, unasked by the user: a terminal's flood of output, a
// working tile's comet. Whatever asks within one period is done at the same tick, so the window
// draws one frame for all of them rather than one for each, out of step. The ticks fall on a grid
// of the monotonic clock. GUI thread only.
class Cadence : public QObject {
    Q_OBJECT
public:
    // About 30 frames a second: a reader follows a scrolling log or a spinner at that pace.
    static constexpr int periodeMs = 33;
    // Under the software renderer each frame costs the CPU the pixels it changes: what redraws on
    // its own does so at every second tick, about 15 a second, all on the same ticks.
    static constexpr int ticsLogiciel = 2;
    // The ticks between two frames of what `element` redraws on its own: `ticsLogiciel` when its
    // window is drawn by the software renderer, else 1.
    static int ticsPour(const QQuickItem *element);

    static Cadence &partagee();

    // `action` runs at the next tick, once however many times `qui` asks meanwhile (its last
    // action and pace); never once `qui` is gone. With `toutesLes` above 1, at the next tick of
    // the grid of every `toutesLes` ticks, which is also a tick of the finer grids: what redraws
    // less often still shares its frames with the rest.
    void auProchainTic(QObject *qui, std::function<void()> action, int toutesLes = 1);
    // A request still waiting is dropped.
    void annuler(QObject *qui);
    bool attend(const QObject *qui) const { return m_attentes.contains(qui); }
    // The tick of the grid last served (its number since the monotonic clock's start), if any.
    std::optional<std::uint64_t> dernierTic() const { return m_dernier; }

    // Monotonic milliseconds until the next tick of the grid (1 to periodeMs), or of the grid of
    // every `toutesLes` ticks.
    static int avantLeTic(std::uint64_t maintenantNs, int toutesLes = 1);

private:
    Cadence() = default;
    void tic();

    // Milliseconds to the next tick some request waits for.
    int avantLeProchain(std::uint64_t maintenantNs) const;

    struct Attente {
        QPointer<QObject> qui;
        std::function<void()> action;
        int toutesLes = 1;
    };
    QHash<const QObject *, Attente> m_attentes;
    QTimer m_minuterie;
    std::optional<std::uint64_t> m_dernier; // the tick of the grid last served
};

// A tick of the shared clock for QML, while `running`: the first at once when started, then one
// at each tick of the grid; under the software renderer (the item it belongs to drawn by it) at
// each tick of the grid of every `ticsLogiciel`.
class Battement : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    explicit Battement(QObject *parent = nullptr) : QObject(parent) {}
    ~Battement() override { Cadence::partagee().annuler(this); }

    bool running() const { return m_running; }
    void setRunning(bool running);

signals:
    void runningChanged();
    void tic();

private:
    void suivant();
    int toutesLes() const;
    bool m_running = false;
};
