#pragma once

#include "voice/VoiceDevices.h"

#include <QObject>
#include <QString>

#include <memory>

// The English system recogniser: pocketsphinx with its US English model, decoding on a thread
// of its own (the model loads there too, before the first capture). Partial results come about
// every 300 ms of audio; each pause in the speech closes an utterance, whose text is reported as
// final and kept, so that a later partial carries every word heard since `demarrer`.
class ReconnaisseurPocketsphinx final : public QObject, public ReconnaisseurSysteme
{
    Q_OBJECT
public:
    struct Modele {
        QString acoustique;
        QString langage;
        QString dictionnaire;
        // The model of the pocketsphinx-en-us package.
        static Modele anglaisUS();
        bool present() const;
    };

    explicit ReconnaisseurPocketsphinx(Modele modele);
    ~ReconnaisseurPocketsphinx() override;

    // False once the model failed to load.
    bool disponible() const override;
    void demarrer(const QStringList &indices, Rappels rappels) override;
    void ajouter(const std::vector<float> &echantillons) override;
    void finirAudio() override;
    void annuler() override;

    // Blocks until the model is loaded or failed; for callers that must know before going on.
    bool attendreChargement();

    struct Travail;

private:
    void recu(int generation, const QString &texte, bool final, const QString &erreur);

    std::shared_ptr<Travail> travail_;
    Rappels rappels_;
    int generation_ = 0;
};

// The system recogniser of a locale: English only here, nothing for the others.
std::unique_ptr<ReconnaisseurSysteme> reconnaisseurSystemePour(const QString &locale);
