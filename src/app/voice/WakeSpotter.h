#pragma once

#include "shell/Crochet.h"
#include "voice/VoiceDevices.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Horloge;
class Echeance;

// Whether the words a spotter heard are the wake word: "harlune", its near misses and its
// English form, whatever the case, accents or apostrophes.
namespace WakeWordDetect {
const QStringList &formes();
bool match(const QStringList &spottedTerms);
} // namespace WakeWordDetect

// The keyword models and one spotting call at a time over a window of 16 kHz mono samples.
// Results come back on the GUI thread, in the order the calls were made.
class WakeSpotterBackend {
public:
    virtual ~WakeSpotterBackend() = default;
    // Loads the models once; `fini` gets the error's description, or nothing on success.
    virtual void load(std::function<void(std::optional<QString> erreur)> fini) = 0;
    virtual bool pret() const = 0;
    // The spotted keywords, in order; nothing on an error. `samples` is the window, after the
    // `echantillonsAvant()` samples that came just before it.
    virtual void spot(std::vector<float> samples, std::function<void(QStringList)> fini) = 0;
    // How much audio from before the window the backend reads with it: a backend that must hear
    // the quiet opening a word reads a wake word the window starts on only with what preceded it.
    virtual int echantillonsAvant() const { return 0; }
    // The same spotting, with where in `samples` the wake word ends when the backend knows it.
    virtual void reperer(std::vector<float> samples,
                         std::function<void(QStringList termes, std::optional<qsizetype> finDuMot)> fini)
    {
        spot(std::move(samples),
             [fini = std::move(fini)](QStringList termes) { fini(std::move(termes), {}); });
    }
};

// Listens for the wake word on a microphone of its own: every 0.8 s of audio (one at a time),
// spots the keywords in a window of the last 1.6 s. A spotting slower than the microphone leaves
// what is heard meanwhile to the next windows, read in turn at once, not skipped. Heard once, it
// calls back and stays deaf for 3 s. GUI thread only.
class WakeSpotter final : public QObject {
    Q_OBJECT
public:
    static constexpr int windowSamples = 25600;
    static constexpr int minSamples = 8000;
    static constexpr std::chrono::milliseconds evalInterval{800};
    static constexpr std::chrono::milliseconds cooldown{3000};
    // The most audio kept for windows still to read (10 s); older goes unheard.
    static constexpr int retardMax = 160000;

    WakeSpotter(std::unique_ptr<WakeSpotterBackend> backend, std::unique_ptr<MicroVoix> micro,
                Horloge &horloge, QObject *parent = nullptr);
    ~WakeSpotter() override;

    Crochet<void()> onWake{"WakeSpotter::onWake"};
    Crochet<void(bool)> onListeningChange{"WakeSpotter::onListeningChange"};
    Crochet<void(const QString &)> onError{"WakeSpotter::onError"};

    void start();
    void stop();
    // The wake word was heard: listening ends, but the microphone goes on running for the
    // capture that follows it, which `relayer` hands what was said after the word, then each
    // buffer as it comes, until `stop`.
    void passerLaMain();
    bool mainPassee() const { return mainPassee_; }
    void relayer(std::function<void(const std::vector<float> &)> tap);
    // The end of that capture: what the microphone holds goes to it now.
    void viderRelais();
    // The capture that followed the wake word is over: listening resumes on the microphone as
    // it runs. Closing and opening it again would leave a deaf second or more on a busy machine,
    // and a wake word said then would be lost.
    void reprendre();
    // What was said after the last wake word heard, up to now.
    const std::vector<float> &suite() const { return suite_; }

    bool loading() const { return loading_; }
    bool listening() const { return listening_; }
    // The audio kept for the windows still to read (and what the backend reads before them).
    size_t samplesKept() const { return samples_.size(); }

private:
    void installerTap();
    void planifier(std::chrono::milliseconds delai = evalInterval);
    void evaluer();
    void repartir();
    void oublierJusquIci();
    void elaguer();

    std::unique_ptr<WakeSpotterBackend> backend_;
    std::unique_ptr<MicroVoix> micro_;
    Horloge &horloge_;
    // What was heard from sample `debut_` on, counted since listening began.
    std::vector<float> samples_;
    quint64 debut_ = 0;
    std::unique_ptr<Echeance> evalTask_;
    bool loading_ = false;
    bool listening_ = false;
    // Cleared by stop(): a load that ends after it must not start listening.
    bool voulu_ = false;
    // Bumped by stop(): a spotting result of an earlier listening is dropped.
    int generation_ = 0;
    QDateTime mutedUntil_;
    // Samples received since listening began; a window ends at a count of them.
    quint64 recus_ = 0;
    // Where what counts begins: listening's start, or the last wake word heard.
    quint64 depuis_ = 0;
    // Where the last window read ends.
    quint64 finFenetre_ = 0;
    // The first sample the spotting in flight reads.
    std::optional<quint64> enVol_;
    // After the wake word: what was said since it, and where the capture gets its buffers.
    std::vector<float> suite_;
    bool mainPassee_ = false;
    std::function<void(const std::vector<float> &)> relais_;
};
