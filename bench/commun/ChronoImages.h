#pragma once

// Frame times of a Qt Quick window, as the canvas benchmarks measure them: from the scene
// graph's synchronisation to the swap of each frame, on whichever thread renders. Also the
// process's CPU time per frame (every thread, the software rasteriser's included), which moves
// less than the frame times when other work loads the machine.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace banc {

struct Mesure {
    double mediane = 0;
    double p95 = 0;
    double pire = 0;
    double cpuParImage = 0;
    int images = 0;
    // Where a frame goes (medians): the scene graph's synchronisation, then its drawing.
    double synchro = 0;
    double dessin = 0;
};

// A window that drew nothing while measured (a view that failed to load, say) has no frame
// times: its zeros must not read as a goal met.
inline bool sansImage(std::initializer_list<Mesure> mesures)
{
    for (const Mesure &m : mesures)
        if (m.images == 0) {
            std::fprintf(stderr, "no frame was drawn while measuring: the window did not render\n");
            return true;
        }
    return false;
}

inline double cpuMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

class ChronoImages {
public:
    explicit ChronoImages(QQuickWindow *fenetre) : m_fenetre(fenetre)
    {
        m_horloge.start();
        m_cpu0 = cpuMs();
        m_avant = QObject::connect(
            fenetre, &QQuickWindow::beforeSynchronizing, fenetre, [this] { m_debut = m_horloge.nsecsElapsed(); },
            Qt::DirectConnection);
        m_synchro = QObject::connect(
            fenetre, &QQuickWindow::afterSynchronizing, fenetre,
            [this] { m_finSynchro = m_horloge.nsecsElapsed(); }, Qt::DirectConnection);
        m_rendu = QObject::connect(
            fenetre, &QQuickWindow::afterRendering, fenetre,
            [this] { m_finDessin = m_horloge.nsecsElapsed(); }, Qt::DirectConnection);
        m_apres = QObject::connect(
            fenetre, &QQuickWindow::frameSwapped, fenetre,
            [this] {
                const qint64 d = m_debut.exchange(-1);
                const qint64 s = m_finSynchro.exchange(-1), r = m_finDessin.exchange(-1);
                if (d < 0 || !m_actif)
                    return;
                std::lock_guard garde(m_verrou);
                m_durees.push_back(double(m_horloge.nsecsElapsed() - d) / 1e6);
                if (s >= d && r >= s) {
                    m_synchros.push_back(double(s - d) / 1e6);
                    m_dessins.push_back(double(r - s) / 1e6);
                }
            },
            Qt::DirectConnection);
    }
    ~ChronoImages() { arreter(); }

    // Between two blocks of the same measure (another case measured meanwhile, in the same
    // run): the frames drawn and the CPU spent while suspended do not count.
    void suspendre()
    {
        if (!m_actif.exchange(false))
            return;
        m_cpuAvant += cpuMs() - m_cpu0;
    }
    void reprendre()
    {
        if (m_actif.exchange(true))
            return;
        m_cpu0 = cpuMs();
    }

    // Stops measuring and sums up.
    Mesure arreter()
    {
        if (m_avant) {
            QObject::disconnect(m_avant);
            QObject::disconnect(m_synchro);
            QObject::disconnect(m_rendu);
            QObject::disconnect(m_apres);
            m_avant = {};
            suspendre();
        }
        std::lock_guard garde(m_verrou);
        Mesure m;
        m.images = int(m_durees.size());
        if (m_durees.empty())
            return m;
        std::vector<double> d = m_durees;
        std::sort(d.begin(), d.end());
        m.mediane = d[d.size() / 2];
        m.p95 = d[std::min(d.size() - 1, size_t(double(d.size()) * 0.95))];
        m.pire = d.back();
        m.cpuParImage = m_cpuAvant / double(d.size());
        const auto mediane = [](std::vector<double> v) {
            if (v.empty())
                return 0.0;
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        m.synchro = mediane(m_synchros);
        m.dessin = mediane(m_dessins);
        return m;
    }

private:
    QQuickWindow *m_fenetre;
    QElapsedTimer m_horloge;
    std::atomic<qint64> m_debut{-1}, m_finSynchro{-1}, m_finDessin{-1};
    std::mutex m_verrou;
    std::vector<double> m_durees, m_synchros, m_dessins;
    std::atomic<bool> m_actif{true};
    double m_cpu0 = 0, m_cpuAvant = 0;
    QMetaObject::Connection m_avant, m_synchro, m_rendu, m_apres;
};

inline const char *moteur(QQuickWindow *fenetre)
{
    switch (fenetre->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    case QSGRendererInterface::Vulkan:
        return "Vulkan";
    default:
        return "?";
    }
}

// The renderer that draws the window, e.g. "OpenGL (llvmpipe (LLVM 15.0.6, 256 bits))";
// it waits for one frame to ask.
inline std::string rendu(QQuickWindow *fenetre)
{
    std::string nom = moteur(fenetre);
    if (fenetre->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
        return nom;
    std::string gl;
    QEventLoop boucle;
    const auto c = QObject::connect(
        fenetre, &QQuickWindow::beforeRendering, fenetre,
        [&] {
            if (!gl.empty())
                return;
            if (QOpenGLContext *ctx = QOpenGLContext::currentContext())
                if (const auto *s = ctx->functions()->glGetString(GL_RENDERER))
                    gl = reinterpret_cast<const char *>(s);
            QMetaObject::invokeMethod(&boucle, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    fenetre->update();
    QTimer::singleShot(3000, &boucle, &QEventLoop::quit);
    boucle.exec();
    QObject::disconnect(c);
    return gl.empty() ? nom : nom + " (" + gl + ")";
}

inline void ligne(const char *nom, const Mesure &m)
{
    std::printf("%-26s frames %4d  median %6.2f ms  p95 %6.2f ms  worst %6.2f ms  CPU/frame %6.2f ms\n", nom,
                m.images, m.mediane, m.p95, m.pire, m.cpuParImage);
}

} // namespace banc
