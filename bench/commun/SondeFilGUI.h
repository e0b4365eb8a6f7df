#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// How long the GUI thread keeps waiting an event posted to it, the way it keeps waiting a
// frame or a key: a watcher posts one probe at a time, every millisecond, and notes how late
// each one ran. A timer on the GUI thread itself would keep it spinning, stealing a core from
// the work measured.
class Sonde {
public:
    Sonde()
        : m_fil([this] {
              while (!m_fin.load()) {
                  if (!m_enVol.exchange(true)) {
                      const auto poste = std::chrono::steady_clock::now();
                      QMetaObject::invokeMethod(
                          QCoreApplication::instance(),
                          [this, poste] {
                              const double ms = std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - poste)
                                                    .count();
                              m_pire.store(std::max(m_pire.load(), ms));
                              m_enVol.store(false);
                          },
                          Qt::QueuedConnection);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~Sonde() { arreter(); }
    void arreter()
    {
        m_fin.store(true);
        if (m_fil.joinable())
            m_fil.join();
    }
    double pire() const { return m_pire.load(); }

private:
    std::atomic<bool> m_fin = false;
    std::atomic<bool> m_enVol = false;
    std::atomic<double> m_pire = 0;
    std::thread m_fil;
};
