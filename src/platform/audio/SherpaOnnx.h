#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The on-device speech library (sherpa-onnx's C interface), opened at run time: beside the
// programs first, then wherever the system finds it. Without it, the model recognisers are
// unavailable and say so; nothing else depends on it.
namespace SherpaOnnx {

struct Bibliotheque;

// The library, or the French reason it cannot be used.
struct Chargement {
    std::shared_ptr<Bibliotheque> bibliotheque;
    QString erreur;
};
// `chemin`: a given file instead of the usual places.
Chargement ouvrir(const QString &chemin = {});

// One loaded offline recogniser. The library ends the whole process on a model it cannot read,
// so a downloaded model is first loaded once by the checking program, never here.
class Reconnaisseur {
public:
    // `genre`: "nemo_transducer", "whisper" or "nemo_ctc"; `fichiers` the model's files in the
    // order that kind takes them (encoder, decoder, joiner / model), the tokens last.
    static std::unique_ptr<Reconnaisseur> creer(std::shared_ptr<Bibliotheque> b, const QString &genre,
                                                const QStringList &fichiers, const QString &langue,
                                                QString *erreur);
    ~Reconnaisseur();
    // The text of 16 kHz mono samples; hotwords one per line, or empty. A Whisper model decodes
    // in `langue` (a two-letter code) when given, else in the language it was made with.
    QString transcrire(const std::vector<float> &echantillons, const QString &hotwords,
                       const QString &langue = {});

private:
    Reconnaisseur() = default;
    std::shared_ptr<Bibliotheque> bibliotheque_;
    const void *reconnaisseur_ = nullptr;
    QString genre_;
    std::vector<QByteArray> fichiers_; // the configuration's strings
    QByteArray langue_;
};

} // namespace SherpaOnnx
