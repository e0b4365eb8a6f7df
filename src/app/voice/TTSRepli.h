#pragma once

#include "voice/ParoleHTTP.h"
#include "voice/VoiceDevices.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class PCMStreamPlayer;

// The announcement player: the streamed player, made afresh for every HTTP line.
using LecteurAnnonce = PCMStreamPlayer;

// Which voice speaks the announcements: the HTTP voice whenever its key is present.
enum class CanalSpeakBack { grok, systeme };

namespace ChoixCanalSpeakBack {
CanalSpeakBack canal(const QSet<QString> &clesPresentes);
}

// The announcements' own small speaker, apart from the voice engine: it reads none of the
// engine's reply settings and touches none of its state; a line interrupts only its own
// previous line.
class TTSRepli final : public QObject
{
    Q_OBJECT
public:
    struct Dependances {
        // Made on first use.
        std::function<std::unique_ptr<SyntheseVoix>()> synthese;
        std::function<std::unique_ptr<LecteurPCM>(int frequence)> lecteurPour;
        // The HTTP voice service whose key is present, if any.
        std::function<std::optional<FournisseurTTSRepli>()> fournisseur;
        std::function<bool()> sousTests;
        QNetworkAccessManager *reseau = nullptr;
    };

    static TTSRepli &partage();
    explicit TTSRepli(Dependances deps, QObject *parent = nullptr);
    ~TTSRepli() override;

    void dire(const QString &texte);
    // Makes the system voice now when it is the one that will speak, so that the first line is
    // not held while the speech client reads its voices (more than a second of CPU).
    void preparer();
    void direParGrok(const QString &texte);
    // Stops the current player and makes, starts and keeps a new one; nothing on failure.
    LecteurPCM *preparerLecteur(int frequence);
    // The player of the last HTTP line, kept after it ended; none before the first.
    LecteurPCM *lecteur() const { return lecteur_.get(); }
    int generation() const { return generation_; }

private:
    void direSysteme(const QString &texte);

    Dependances deps_;
    std::unique_ptr<QNetworkAccessManager> reseauPropre_;
    std::unique_ptr<SyntheseVoix> synthetiseur_;
    std::unique_ptr<LecteurPCM> lecteur_;
    std::unique_ptr<FluxTTSRepli::Lecture> tache_;
    int generation_ = 0;
};
