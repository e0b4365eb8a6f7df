#pragma once

#include "shell/Crochet.h"
#include "voice/VoiceDevices.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class DemonParole;
class QTextToSpeech;
class QThread;
class VoiceEngine;

// The speech object itself, made, used and destroyed on the speech thread only.
class MoteurTTS : public QObject {
    Q_OBJECT
public:
    // A QTextToSpeech::State.
    virtual int etat() const = 0;
    virtual void dire(const QString &texte, const QString &locale, double volume) = 0;
    virtual void arreter() = 0;
signals:
    void etatChange(int etat);
};

// Holds the speech object on its thread and relays its state, so that nothing running there
// ever refers to the voices that asked (which may be gone by then).
class PorteurVoix final : public QObject {
    Q_OBJECT
public:
    PorteurVoix(QString moteur, std::function<std::unique_ptr<MoteurTTS>()> fabrique);
    // The speech object first, then the daemon it talked to.
    ~PorteurVoix() override;
    // Drops the speech object, then makes it (and its daemon) again. Never two at once: the
    // speech-dispatcher plug-in keeps its objects in one list, unlocked, that its client's own
    // thread walks at every event.
    void faire();
    std::unique_ptr<MoteurTTS> tts;
    std::unique_ptr<DemonParole> demon;
signals:
    void etat(int etat);
    // A stop was asked; every state before this one belongs to the line stopped.
    void arrete();

private:
    const QString moteur_;
    const std::function<std::unique_ptr<MoteurTTS>()> fabrique_;
};

// The process's one system speech object, on one thread, shared by every voice that speaks
// through the system. Lines of different voices are said one after the other; each voice is told
// of its own lines only. Two speech objects of the plug-in told each other's events apart by
// nothing, and one made or dropped while the other's events ran could crash the process.
class ParoleSysteme final : public QObject {
    Q_OBJECT
public:
    using Fabrique = std::function<std::unique_ptr<MoteurTTS>()>;
    using Usager = quint64;
    struct Suivi {
        Crochet<void()> debut{"ParoleSysteme::Suivi::debut"}; // the line goes to the speech object now
        Crochet<void()> fin{"ParoleSysteme::Suivi::fin"};     // it ended on its own
    };

    // The one shared for `moteur`, made when none lives; none when the system has no such engine.
    static std::shared_ptr<ParoleSysteme> pour(const QString &moteur);
    // `fabrique` runs on the speech thread.
    ParoleSysteme(const QString &moteur, Fabrique fabrique);
    ~ParoleSysteme() override;

    Usager inscrire(Suivi suivi);
    void desinscrire(Usager u);
    // Replaces the user's own line; waits behind another user's line.
    void dire(Usager u, const QString &texte, const QString &locale, double volume);
    // Drops the user's line, stopping it if it is being said; nobody else's.
    void arreter(Usager u);
    // The speech object said it cannot speak.
    bool enErreur() const { return enErreur_; }
    // It exists and reported its first state.
    bool pret() const { return pret_; }
    // After an error: makes the speech object again, on its thread, once the failed one is gone.
    void reprendre();

private:
    struct Ligne {
        Usager usager = 0;
        QString texte, locale;
        double volume = 1.0;
    };
    void surEtat(int etat);
    void surArrete();
    void lancerSuivante();
    void retirer(Usager u);
    std::function<void()> rappel(Usager u, Crochet<void()> Suivi::*quoi) const;
    void surLeFil(std::function<void(MoteurTTS &)> travail);

    QThread *fil_ = nullptr;
    PorteurVoix *porteur_ = nullptr; // lives on fil_; owns the speech object
    bool enErreur_ = false;
    bool pret_ = false;
    Usager prochain_ = 1;
    std::unordered_map<Usager, Suivi> usagers_;
    std::optional<Ligne> courante_;
    std::deque<Ligne> attente_;
    // The current line was seen starting; a "ready" before that belongs to the previous one.
    bool vuParler_ = false;
    // Stops asked whose mark has not come back: the states before it are a stopped line's.
    int arretsEnRoute_ = 0;
};

// The end of one utterance, said once: either the voice reports it, or the guard runs out
// first. speech-dispatcher with no sound server can report "speaking" for ever; without the
// guard the engine would never come back to rest.
class FinEnonce {
public:
    FinEnonce();
    // Replaces any utterance in progress, whose end is then never reported.
    void commencer(int gardeMs, std::function<void()> fin, std::function<void()> arretForce);
    // The voice finished on its own.
    void finNaturelle();
    // The line waited its turn: its time starts now.
    void repartir();
    // Stopped on purpose: no end step.
    void annuler();
    bool enCours() const { return static_cast<bool>(fin_); }

private:
    void expirer();

    QTimer minuterie_;
    std::function<void()> fin_;
    std::function<void()> arretForce_;
};

// The system voice: Qt's text-to-speech on speech-dispatcher, in the interface's language.
// The speech object lives on a thread of its own: speech-dispatcher's client lists every voice
// (close to two thousand with espeak-ng) when it connects, which holds its thread for seconds.
class VoixSysteme final : public QObject, public SyntheseVoix {
    Q_OBJECT
public:
    // Time allowed for a line before it is taken as ended: well above what espeak-ng needs at
    // its default rate.
    static int gardePourTexte(const QString &texte);
    // Longest wait for the speech thread when the voice goes (at quit, among other waits).
    static constexpr int attenteFinMs = 1500;

    explicit VoixSysteme(const QString &moteur = QStringLiteral("speechd"),
                         std::function<int(const QString &)> garde = &VoixSysteme::gardePourTexte);
    // Speaks through `parole`, none meaning no engine.
    explicit VoixSysteme(std::shared_ptr<ParoleSysteme> parole,
                         std::function<int(const QString &)> garde = &VoixSysteme::gardePourTexte);
    ~VoixSysteme() override;

    bool disponible() const override;
    bool enEchec() const override { return parole_ && parole_->enErreur(); }
    // The speech object exists and reported its first state (its connection is settled).
    bool pret() const { return parole_ && parole_->pret(); }
    bool parle() const override { return fin_.enCours(); }
    void dire(const QString &texte, const QString &locale, double volume, std::function<void()> fin) override;
    void arreterNet() override;

private:
    std::shared_ptr<ParoleSysteme> parole_;
    ParoleSysteme::Usager usager_ = 0;
    std::function<int(const QString &)> garde_;
    FinEnonce fin_;
};

// The voice engine the running cockpit speaks through.
std::unique_ptr<VoiceEngine> creerVoiceEngineCockpit();
