#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// How long the GUI thread keeps waiting an event posted to it, the way it keeps waiting a
// frame or a key: a watcher posts one probe at a time, every millisecond, and notes how late
// each one ran. A timer on the GUI thread itself would keep it spinning, stealing a core from
// the work measured.
class Sonde {
public:
    Sonde()
        : m_fil([etat = m_etat] {
              while (!etat->fin.load()) {
                  if (!etat->enVol.exchange(true)) {
                      const auto poste = std::chrono::steady_clock::now();
                      etat->poste.store(poste.time_since_epoch().count());
                      QMetaObject::invokeMethod(
                          QCoreApplication::instance(),
                          [etat, poste] {
                              // A probe still queued when the span ended goes on waiting on what
                              // comes after it (the peer's own run): the span counted its wait so far.
                              if (etat->fin.load())
                                  return;
                              const double ms = std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - poste)
                                                    .count();
                              etat->pire.store(std::max(etat->pire.load(), ms));
                              etat->enVol.store(false);
                          },
                          Qt::QueuedConnection);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~Sonde() { arreter(); }
    // Ends the span. Called on the GUI thread, so that no probe is running meanwhile.
    void arreter()
    {
        if (m_etat->fin.exchange(true))
            return;
        if (m_fil.joinable())
            m_fil.join();
        if (m_etat->enVol.load()) {
            const auto poste = std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(m_etat->poste.load()));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - poste).count();
            m_etat->pire.store(std::max(m_etat->pire.load(), ms));
        }
    }
    double pire() const { return m_etat->pire.load(); }

private:
    // Shared with the probes, which may run after the span (and this object) are gone.
    struct Etat {
        std::atomic<bool> fin = false;
        std::atomic<bool> enVol = false;
        std::atomic<double> pire = 0;
        std::atomic<std::chrono::steady_clock::rep> poste = 0;
    };
    std::shared_ptr<Etat> m_etat = std::make_shared<Etat>();
    std::thread m_fil;
};
