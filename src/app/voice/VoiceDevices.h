#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The platform pieces the voice engine drives, behind small interfaces so that its rules can
// be exercised with scripted stand-ins. Every call and every callback happens on the GUI
// thread; implementations that work on other threads hop back before calling.

// The system recogniser of one locale: one recognition at a time, fed 16 kHz mono samples.
class ReconnaisseurSysteme {
public:
    struct Rappels {
        std::function<void(const QString &texte, bool final)> resultat;
        std::function<void(const QString &description)> erreur;
    };
    virtual ~ReconnaisseurSysteme() = default;
    virtual bool disponible() const = 0;
    // Called once the models the recogniser loads are loaded (true) or failed to load (false);
    // never by a recogniser that loads nothing.
    virtual void quandPret(std::function<void(bool pret)>) {}
    virtual void demarrer(const QStringList &indices, Rappels rappels) = 0;
    virtual void ajouter(const std::vector<float> &echantillons) = 0;
    // No more audio: the recognition may still send a last result.
    virtual void finirAudio() = 0;
    // No more audio, and the text of all of it wanted: `fin` gets it, later on this thread, once
    // the recogniser has decoded everything it was given (one that decodes on a thread of its own
    // may lag behind the microphone, by seconds while its models load, by tens of them on a
    // loaded machine). It always comes, unless the recognition is cancelled or reports an error
    // instead. False when it cannot tell: the text it last reported is then the whole of it.
    virtual bool finirPuis(std::function<void(const QString &texte)> fin)
    {
        (void)fin;
        finirAudio();
        return false;
    }
    // The hints the next start will bring, known ahead: what they need is made now rather than
    // at the press.
    virtual void preparer(const QStringList &indices) { (void)indices; }
    // Stops at once; nothing more is sent.
    virtual void annuler() = 0;
};

// The microphone pipeline shared by every capture.
class MicroVoix {
public:
    virtual ~MicroVoix() = default;
    // There is no permission prompt here: the microphone is granted when an input exists.
    virtual bool existe() const = 0;
    virtual int canaux() const = 0;
    virtual int hz() const = 0;
    virtual bool enMarche() const = 0;
    // Starts the device (no-op when it runs); the error's description on failure.
    virtual std::optional<QString> demarrer() = 0;
    virtual void arreter() = 0;
    // One tap at a time: posing either kind removes the other; an empty function removes it.
    // The buffers of the capture, as 16 kHz mono samples.
    virtual void poserTap(std::function<void(const std::vector<float> &)> tampon) = 0;
    // The buffers in the device's own format: channel 0 as floats, 1024 frames each, with the
    // rate they were taken at. A microphone that only gives 16 kHz mono gives that.
    virtual void poserTapNatif(std::function<void(const std::vector<float> &canal0, int hz)> tampon)
    {
        if (!tampon)
            return poserTap({});
        poserTap([tampon = std::move(tampon)](const std::vector<float> &e) { tampon(e, 16000); });
    }
    // Sets the input device while stopped; false when the device refuses.
    virtual bool choisirEntree(const QString &uid) = 0;
    // The end of a capture: what the device has captured and not yet handed over (held by the
    // source, a buffer not yet full, the converter's tail) goes to the tap now, its last buffer
    // possibly shorter. The device keeps running.
    virtual void vider() {}
    // What the running device heard over the last `duree`, as 16 kHz mono samples, oldest first:
    // at most what it heard since it started, and nothing from before a stop. A capture opened
    // once the device already runs takes from it the words said before its tap was posed.
    virtual std::vector<float> recents(std::chrono::milliseconds duree)
    {
        (void)duree;
        return {};
    }
};

// The system voice.
class SyntheseVoix {
public:
    virtual ~SyntheseVoix() = default;
    // False when the system has no working speech engine; nothing is said then.
    virtual bool disponible() const { return true; }
    // Not available because reaching the engine failed (its daemon slow to start, or gone
    // since): a new voice may reach it.
    virtual bool enEchec() const { return false; }
    virtual bool parle() const = 0;
    // Speaks one line in the locale; `fin` runs when it ends on its own (not when stopped).
    virtual void dire(const QString &texte, const QString &locale, double volume,
                      std::function<void()> fin) = 0;
    virtual void arreterNet() = 0;
};

// A player of float mono buffers at a fixed rate, fed as chunks arrive.
class LecteurPCM {
public:
    virtual ~LecteurPCM() = default;
    // Starts the output (no-op when running); the error's description on failure.
    virtual std::optional<QString> demarrer() = 0;
    virtual bool enMarche() const = 0;
    virtual void planifier(const std::vector<float> &echantillons) = 0;
    // Drops whatever is queued and stops the output.
    virtual void arreter() = 0;
};

// An on-device model recogniser (Parakeet, Whisper): prepared once, then asked to transcribe a
// whole capture. Calls are served one at a time, in the order they came; every callback comes
// back on the GUI thread.
class RecogniseurModele {
public:
    struct Resultat {
        QString texte;
        std::optional<QString> erreur;
    };
    virtual ~RecogniseurModele() = default;
    // Downloads the model when absent, then loads it; `progres` gets the download's fraction.
    virtual void downloadAndLoad(std::function<void(double)> progres,
                                 std::function<void(std::optional<QString>)> fini) = 0;
    // An empty text, at once, while nothing is loaded.
    virtual void transcrire(std::vector<float> echantillons, QStringList termes, QString langue,
                            std::function<void(Resultat)> fini) = 0;
};
