#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

// A toast bounded to a number of lines and characters per line (grapheme clusters).
namespace ToastTexte {
QString borner(const QString &texte, int lignesMax, int carsParLigne);
}

// What the console bar shows of the voice, as plain functions of the engine's state.
namespace ConsoleVoix {
// The words being recognised, else what the voice is doing; none at rest.
std::optional<QString> etatEcoute(const QString &partiel, bool enregistre, bool dictee,
                                  bool conversationActive, bool affut);
// The toast shown in the field's prompt: only while the bar is idle and the toast has no undo.
std::optional<QString> toastDansLaBarre(const std::optional<QString> &toast, bool etatEcoute,
                                        const QString &texteChamp, bool annulable);
// Height in points of one waveform bar at a phase between 0 and 1.
double hauteurBarre(double phase, double niveau);
} // namespace ConsoleVoix

// The same for the console's views ("VoixConsole" of Wexmoor.Console); "" stands for none.
class VoixConsoleQml : public QObject {
    Q_OBJECT
    // The keys that talk on this keyboard, as the user reads them: the command's and the
    // dictation's. They follow a key chosen in the settings, the layout and the language.
    Q_PROPERTY(QString toucheCommande READ toucheCommande NOTIFY touchesChange)
    Q_PROPERTY(QString toucheDictee READ toucheDictee NOTIFY touchesChange)
public:
    explicit VoixConsoleQml(QObject *parent = nullptr);
    QString toucheCommande() const;
    QString toucheDictee() const;

    Q_INVOKABLE QString etatEcoute(const QString &partiel, bool enregistre, bool dictee,
                                   bool conversationActive, bool affut) const;
    Q_INVOKABLE QString toastDansLaBarre(const QString &toast, bool toastPresent, bool etatEcoute,
                                         const QString &texteChamp, bool annulable) const;
    Q_INVOKABLE QString borner(const QString &texte, int lignesMax, int carsParLigne) const;
    Q_INVOKABLE double hauteurBarre(double phase, double niveau) const;
    // The phase of bar i of an animated waveform at time t (seconds).
    Q_INVOKABLE double phaseBarre(double t, int i) const;

    // The capabilities card of the waiting stack: its sections for the state's settings; a
    // chip's phrase runs as if typed, the card gone first; a locked section opens the voice
    // settings.
    Q_INVOKABLE QVariantList sectionsCapacites(QObject *app) const;
    Q_INVOKABLE void direExemple(QObject *app, const QString &phrase) const;
    Q_INVOKABLE void ouvrirReglagesVoix() const;

signals:
    void touchesChange();
};
