#pragma once

#include <QString>
#include <QStringList>

// Where the cockpit's spoken sentences go. The voice engine speaks them; until it is there,
// ParoleJournal records them.
class SortieParole {
public:
    virtual ~SortieParole() = default;

    virtual bool ttsEnabled() const = 0;
    // A realtime conversation is active and one of its tool calls waits for its output.
    virtual bool realtimeActive() const = 0;
    virtual bool appelRealtimeEnAttente() const = 0;
    // Hands the sentence to that call, so that the realtime model says it.
    virtual void consumeRealtimeReply(const QString &texte) = 0;
    // The user is talking into the microphone.
    virtual bool isRecording() const = 0;
    virtual void speak(const QString &texte) = 0;
    virtual void stopAllSpeech() = 0;
};

// Says nothing aloud: writes each sentence to the "wx.parole" log and keeps it.
class ParoleJournal final : public SortieParole {
public:
    bool ttsEnabled() const override { return true; }
    bool realtimeActive() const override { return false; }
    bool appelRealtimeEnAttente() const override { return false; }
    void consumeRealtimeReply(const QString &texte) override;
    bool isRecording() const override { return false; }
    void speak(const QString &texte) override;
    void stopAllSpeech() override { ++arrets; }

    QStringList dites;
    int arrets = 0;
};
