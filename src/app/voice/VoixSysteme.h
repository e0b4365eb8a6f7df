#pragma once

#include "voice/VoiceDevices.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class DemonParole;
class QTextToSpeech;
class QThread;
class VoiceEngine;

// Holds the speech object on its thread and relays its state, so that nothing running there
// ever refers to the voice that asked (which may be gone by then).
class PorteurVoix final : public QObject
{
    Q_OBJECT
public:
    PorteurVoix();
    // The speech object first, then the daemon it talked to.
    ~PorteurVoix() override;
    QTextToSpeech *tts = nullptr;
    std::unique_ptr<DemonParole> demon;
signals:
    void etat(int etat);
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
class VoixSysteme final : public QObject, public SyntheseVoix
{
    Q_OBJECT
public:
    // Time allowed for a line before it is taken as ended: well above what espeak-ng needs at
    // its default rate.
    static int gardePourTexte(const QString &texte);
    // Longest wait for the speech thread when the voice goes (at quit, among other waits).
    static constexpr int attenteFinMs = 1500;

    explicit VoixSysteme(const QString &moteur = QStringLiteral("speechd"),
                         std::function<int(const QString &)> garde = &VoixSysteme::gardePourTexte);
    ~VoixSysteme() override;

    bool disponible() const override;
    bool enEchec() const override { return !absent_ && enErreur_; }
    // The speech object exists and reported its first state (its connection is settled).
    bool pret() const { return pret_; }
    bool parle() const override { return fin_.enCours(); }
    void dire(const QString &texte, const QString &locale, double volume, std::function<void()> fin) override;
    void arreterNet() override;

private:
    // Runs on the speech thread, after the speech object exists.
    void surLeFil(std::function<void(QTextToSpeech &)> travail);
    void surEtat(int etat);

    QThread *fil_ = nullptr;
    PorteurVoix *porteur_ = nullptr; // lives on fil_; owns the speech object
    bool absent_ = false;          // no such engine: nothing to start
    bool enErreur_ = false;        // the engine said it cannot speak
    bool pret_ = false;
    std::function<int(const QString &)> garde_;
    FinEnonce fin_;
    // The voice said it started this line; a "ready" before that belongs to the previous one.
    bool vuParler_ = false;
};

// The voice engine the running cockpit speaks through.
std::unique_ptr<VoiceEngine> creerVoiceEngineCockpit();
