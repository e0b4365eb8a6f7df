#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

struct AgentCLI;

// Whether each agent tool is installed, remembered for five seconds: views ask for every
// tool each time they are drawn, and this spares the file system. Safe from any thread;
// the lock is never held while the file system is probed.
class CacheDisponibiliteCLI {
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;
    using Sonde = std::function<bool(const AgentCLI &)>;

    static constexpr std::chrono::seconds ttl{5};

    // Without arguments: the steady clock and the tool's own executable test.
    explicit CacheDisponibiliteCLI(Horloge horloge = {}, Sonde sonde = {});
    CacheDisponibiliteCLI(const CacheDisponibiliteCLI &) = delete;
    CacheDisponibiliteCLI &operator=(const CacheDisponibiliteCLI &) = delete;

    static CacheDisponibiliteCLI &partage();

    bool valeur(const AgentCLI &cli);
    void oublier(const AgentCLI &cli);
    void oublier();

private:
    struct Vue {
        bool valeur = false;
        std::chrono::steady_clock::time_point quand;
    };

    Horloge horloge;
    Sonde sonde;
    std::mutex lock;
    QHash<QString, Vue> vues;
};
