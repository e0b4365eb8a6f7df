#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace wxtest {

// A PulseAudio server of the test's own, in a temporary runtime folder: a null sink as the
// speaker ("hautparleur") and a null sink ("entree") that the test speaks into, and whose monitor
// is the default microphone. Starting it points this process's clients at it (and forbids
// autospawn); the server ends with the object.
class PulsePrive {
public:
    enum class Micro {
        // "entree" at 16 kHz mono, its monitor remapped as a source of its own ("micro").
        remappe16k,
        // "entree" at 48 kHz, as a desktop's sound card runs, and its monitor itself the
        // default source: the road where the cockpit converts the rate.
        moniteur48k,
    };
    explicit PulsePrive(Micro micro = Micro::remappe16k);
    ~PulsePrive();
    PulsePrive(const PulsePrive &) = delete;
    PulsePrive &operator=(const PulsePrive &) = delete;

    // False, with `erreur()` set, when the server did not come up.
    bool demarrer();
    const QString &erreur() const { return erreur_; }
    QString adresse() const;
    // The environment that sends a child's sound to this server.
    QProcessEnvironment environnement() const;
    // The same two variables put into `env`, for a child whose environment is made elsewhere.
    void brancher(QProcessEnvironment &env) const;

    // Plays a WAV file into the microphone, once something records from it, and waits for the
    // end; false, with `erreur()` set, when nothing came to record.
    bool direDansMicro(const QString &wav);
    // Plays it at once, whether anything records from the microphone yet or not, as a person
    // speaks: what nothing recorded is lost. Waits for the end.
    bool jouerDansMicro(const QString &wav);
    // Whether a recording stream is connected to the microphone.
    bool microEcoute() const;
    // Stops the server where it is (SIGSTOP), as a swamped machine may, or lets it go on.
    bool figer(bool fige);
    // Records what the speaker plays, as 16 kHz mono 16-bit samples, until `arreterEcoute`.
    bool ecouterHautParleur();
    std::vector<qint16> arreterEcoute();
    // What it has recorded so far, recording on: a test awaits the sound it expects with it.
    std::vector<qint16> entenduJusquIci();

private:
    Micro micro_;
    QString source_; // the default source's name
    QTemporaryDir dossier_;
    QProcess serveur_;
    QProcess ecoute_;
    QByteArray entendu_;
    QString erreur_;
};

// espeak-ng's words as a 16 kHz mono 16-bit WAV (sox converts), with some silence around.
QString phraseWav(const QString &dossier, const QString &nom, const QString &voix, const QString &texte);
// The samples of a 16-bit mono WAV.
std::vector<qint16> echantillonsWav(const QString &wav);
// Root mean square of samples in [-1, 1].
double niveau(const std::vector<qint16> &echantillons);

} // namespace wxtest
