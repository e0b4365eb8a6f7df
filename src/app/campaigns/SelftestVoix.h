#pragma once

#include "voice/PCMStreamPlayer.h"
#include "voice/TTSRepli.h"

#include <QObject>
#include <QProcessEnvironment>

#include <functional>
#include <memory>

class AttenteCollecte;
class CollecteurEchantillons;
class Echeance;
class Horloge;

// The speaker self-test: the cockpit says one sentence through the channel of its spoken
// answers, listens to the sound that came out and prints one line saying whether there was any.
// It never quits the application and never shows anything.
class VoixSelftest final : public QObject
{
    Q_OBJECT
public:
    struct Dependances {
        std::function<CanalSpeakBack()> canal;
        // The system voice says the sentence; the sound is heard on the default output.
        std::function<void(const QString &)> direSysteme;
        // Records what the default output plays into the collector; `pret` once recording.
        std::function<std::unique_ptr<QObject>(std::shared_ptr<CollecteurEchantillons>, std::function<void()> pret)>
            ecouterSortie;
        // The HTTP voice says the sentence, making the shared player.
        std::function<void(const QString &)> direParGrok;
        // Puts the tap on the shared player (an empty one removes it); false without a player.
        std::function<bool(PCMStreamPlayer::Tap)> taperLecteur;
        std::function<void(const QString &ligne)> imprimer;
        Horloge *horloge = nullptr;
    };

    static QString phrase() { return QStringLiteral("Banc vocal du cockpit. Un, deux, trois."); }
    // What the running cockpit uses.
    static Dependances reelles();
    // The launch runner: starts a test with the real pieces, which goes once it printed.
    static void lancer(double secondes);

    explicit VoixSelftest(Dependances deps, QObject *parent = nullptr);
    ~VoixSelftest() override;

    // Runs the whole test on this thread's event loop; ends by printing and `fini`.
    void jouer(double secondes);

signals:
    void fini(const QString &ligne);

private:
    void attendre(std::function<void()> ensuite);
    void regarder();
    void conclure(const QString &canal);
    void terminer(const QString &ligne);

    Dependances deps_;
    std::unique_ptr<Horloge> horlogePropre_;
    std::shared_ptr<CollecteurEchantillons> collecteur_;
    std::unique_ptr<QObject> ecoute_;
    std::unique_ptr<AttenteCollecte> attente_;
    std::unique_ptr<Echeance> prochaine_;
    std::function<void()> ensuite_;
    double secondes_ = 12;
    bool joue_ = false;
    bool tapPose_ = false;
};
