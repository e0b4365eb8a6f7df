#pragma once

#include "voice/ModelesLocaux.h"
#include "voice/VoiceDevices.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

class QNetworkAccessManager;
class QProcess;
namespace SherpaOnnx {
class Reconnaisseur;
}

// Biasing terms from the vocabulary hints: trimmed, 3 characters or more, the first of each
// lower-cased form, with the accent-free form as an alias when it differs.
namespace ParakeetVocabulary {
struct Terme {
    QString texte;
    QStringList alias;
    bool operator==(const Terme &) const = default;
};
QList<Terme> makeTerms(const QStringList &indices);
// The library's hotwords: one term or alias per line.
QString hotwords(const QList<Terme> &termes);
} // namespace ParakeetVocabulary

// An on-device model on sherpa-onnx: the library first (nothing is downloaded without it), the
// checked download, the load check in a child program, then the model loaded here. Transcriptions
// run on a thread of their own, one after the other in the order they came.
class RecogniseurSherpa final : public QObject, public RecogniseurModele
{
    Q_OBJECT
public:
    struct Options {
        ManifesteModele manifeste;
        QUrl base;
        QString dossier;
        QString verificateur; // the checking program
        QString langue = QStringLiteral("fr");
        QString bibliotheque; // the library's file; the usual places when empty
        QNetworkAccessManager *reseau = nullptr;
    };
    explicit RecogniseurSherpa(Options options, QObject *parent = nullptr);
    ~RecogniseurSherpa() override;

    // The checking program beside the cockpit.
    static QString verificateurParDefaut();

    void downloadAndLoad(std::function<void(double)> progres, std::function<void(std::optional<QString>)> fini) override;
    void transcrire(std::vector<float> echantillons, QStringList termes, QString langue,
                    std::function<void(Resultat)> fini) override;

private:
    QStringList fichiers() const;
    void verifier(std::function<void(std::optional<QString>)> fini);
    void chargerIci(std::function<void(std::optional<QString>)> fini);

    Options options_;
    std::unique_ptr<QNetworkAccessManager> reseauPropre_;
    std::unique_ptr<TelechargementModele> telechargement_;
    std::unique_ptr<QProcess> verification_;
    std::shared_ptr<SherpaOnnx::Reconnaisseur> reconnaisseur_;
    QThreadPool fil_;
};
