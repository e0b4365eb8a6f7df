#pragma once

#include <QObject>
#include <QLatin1StringView>
#include <QPointer>

class VoiceEngine;

// What the problem-report button and its sheet do: build the report, copy it, hand the mail
// over, show the journals, and hide the button for good (the setting "boutonRetourVisible").
class ModeleRetour : public QObject {
    Q_OBJECT
    // The voice engine whose state the report tells; none in a cockpit without voice.
    Q_PROPERTY(QObject *voix READ voix WRITE setVoix NOTIFY voixChanged)
    Q_PROPERTY(bool affiche READ affiche NOTIFY afficheChanged)
public:
    explicit ModeleRetour(QObject *parent = nullptr);

    QObject *voix() const;
    void setVoix(QObject *voix);
    bool affiche() const { return affiche_; }

    // The setting, true when absent or not a Boolean.
    static bool boutonVisible();
    // Posted on the bus by whoever writes the setting elsewhere: the button follows at once.
    static constexpr QLatin1StringView changement{"wx.boutonRetourVisible"};

    Q_INVOKABLE void copier(const QString &description);
    Q_INVOKABLE void envoyer(const QString &description);
    Q_INVOKABLE void voirJournaux();
    Q_INVOKABLE void masquer();

signals:
    void voixChanged();
    void afficheChanged();

private:
    QPointer<VoiceEngine> voix_;
    bool affiche_ = true;
};
