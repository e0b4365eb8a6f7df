#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class AppDelegate;
class AppState;
class CanalInstance;
class PorteApplication;
class VueRacine;

// The cockpit as the executable puts it together, inside an application already made: the
// state and its voice, the browser's plugs, the control door, the root view, the instance
// channel and the delegate. The window opens on the event loop's first turn. Its end tears the
// root view down, then lets the parts go in the reverse of their making.
class CompositionCockpit {
public:
    struct Lancement {
        QString dossierEtat;
        // This process holds the state directory's lock: later launches talk to it.
        bool verrouTenu = false;
        // wexmoor:// links of the command line, handled once the window is there.
        QStringList liens;
    };

    explicit CompositionCockpit(Lancement lancement);
    ~CompositionCockpit();
    CompositionCockpit(const CompositionCockpit &) = delete;
    CompositionCockpit &operator=(const CompositionCockpit &) = delete;

    AppState &etat() const { return *etat_; }
    AppDelegate &delegue() const { return *delegue_; }
    VueRacine &vueRacine() const { return *vueRacine_; }

private:
    std::unique_ptr<AppState> etat_;
    std::unique_ptr<PorteApplication> porte_;
    std::unique_ptr<VueRacine> vueRacine_;
    std::unique_ptr<CanalInstance> canal_;
    std::unique_ptr<AppDelegate> delegue_;
};
