#include "platform/audio/SherpaOnnx.h"
#include "platform/audio/SherpaOnnxC.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdint>

using namespace SherpaOnnxC;

namespace SherpaOnnx {

struct Bibliotheque {
    QLibrary lib;
    const void *(*creer)(const ConfigReconnaisseur *) = nullptr;
    void (*detruire)(const void *) = nullptr;
    const void *(*flux)(const void *) = nullptr;
    const void *(*fluxMotsCles)(const void *, const char *) = nullptr;
    void (*detruireFlux)(const void *) = nullptr;
    void (*accepter)(const void *, int32_t, const float *, int32_t) = nullptr;
    void (*decoder)(const void *, const void *) = nullptr;
    const Resultat *(*resultat)(const void *) = nullptr;
    void (*detruireResultat)(const Resultat *) = nullptr;
    // Optional: a library without it keeps the language a recogniser was made with.
    void (*reglage)(const void *, const ConfigReconnaisseur *) = nullptr;
};

Chargement ouvrir(const QString &chemin)
{
    auto b = std::make_shared<Bibliotheque>();
    const QString voisine =
        QCoreApplication::applicationDirPath() + QStringLiteral("/libsherpa-onnx-c-api.so");
    if (!chemin.isEmpty())
        b->lib.setFileName(chemin);
    else
        b->lib.setFileName(QFileInfo::exists(voisine) ? voisine : QStringLiteral("sherpa-onnx-c-api"));
    if (!b->lib.load())
        return {nullptr, QStringLiteral(
                             "Bibliothèque de reconnaissance sherpa-onnx absente (libsherpa-onnx-c-api.so) — "
                             "modèle sur l'appareil indisponible")};
    const auto f = [&b](const char *nom) { return b->lib.resolve(nom); };
    b->creer = reinterpret_cast<decltype(b->creer)>(f("SherpaOnnxCreateOfflineRecognizer"));
    b->detruire = reinterpret_cast<decltype(b->detruire)>(f("SherpaOnnxDestroyOfflineRecognizer"));
    b->flux = reinterpret_cast<decltype(b->flux)>(f("SherpaOnnxCreateOfflineStream"));
    b->fluxMotsCles =
        reinterpret_cast<decltype(b->fluxMotsCles)>(f("SherpaOnnxCreateOfflineStreamWithHotwords"));
    b->detruireFlux = reinterpret_cast<decltype(b->detruireFlux)>(f("SherpaOnnxDestroyOfflineStream"));
    b->accepter = reinterpret_cast<decltype(b->accepter)>(f("SherpaOnnxAcceptWaveformOffline"));
    b->decoder = reinterpret_cast<decltype(b->decoder)>(f("SherpaOnnxDecodeOfflineStream"));
    b->resultat = reinterpret_cast<decltype(b->resultat)>(f("SherpaOnnxGetOfflineStreamResult"));
    b->detruireResultat =
        reinterpret_cast<decltype(b->detruireResultat)>(f("SherpaOnnxDestroyOfflineRecognizerResult"));
    b->reglage = reinterpret_cast<decltype(b->reglage)>(f("SherpaOnnxOfflineRecognizerSetConfig"));
    if (!b->creer || !b->detruire || !b->flux || !b->detruireFlux || !b->accepter || !b->decoder ||
        !b->resultat || !b->detruireResultat)
        return {nullptr,
                QStringLiteral("Bibliothèque sherpa-onnx incomplète — modèle sur l'appareil indisponible")};
    return {b, {}};
}

} // namespace SherpaOnnx

namespace {

// The configuration of a model of kind `genre` from its files, in the order that kind takes
// them; false for an unknown kind or a wrong file count. The strings stay `fichiers`'s and
// `langue`'s.
bool configurer(ConfigReconnaisseur &config, const QString &genre, const std::vector<QByteArray> &c,
                const QByteArray &langue)
{
    config = {};
    config.feat_config = {16000, 80};
    ConfigModele &m = config.model_config;
    m.num_threads = 2;
    m.provider = "cpu";
    m.model_type = "";
    if (genre == QLatin1String("nemo_transducer") && c.size() == 4) {
        m.transducer = {c[0].constData(), c[1].constData(), c[2].constData()};
        m.model_type = "nemo_transducer";
        m.tokens = c[3].constData();
    } else if (genre == QLatin1String("whisper") && c.size() == 3) {
        m.whisper.encoder = c[0].constData();
        m.whisper.decoder = c[1].constData();
        m.whisper.language = langue.constData();
        m.whisper.task = "transcribe";
        m.whisper.tail_paddings = -1;
        m.tokens = c[2].constData();
    } else if (genre == QLatin1String("nemo_ctc") && c.size() == 2) {
        m.nemo_ctc.model = c[0].constData();
        m.tokens = c[1].constData();
    } else {
        return false;
    }
    // Hotwords need the modified beam search; the plain search otherwise.
    config.decoding_method =
        genre == QLatin1String("nemo_transducer") ? "modified_beam_search" : "greedy_search";
    config.max_active_paths = 4;
    config.hotwords_score = 1.5f;
    return true;
}

} // namespace

namespace SherpaOnnx {

std::unique_ptr<Reconnaisseur> Reconnaisseur::creer(std::shared_ptr<Bibliotheque> b, const QString &genre,
                                                    const QStringList &fichiers, const QString &langue,
                                                    QString *erreur)
{
    const auto refus = [erreur](const QString &m) -> std::unique_ptr<Reconnaisseur> {
        if (erreur)
            *erreur = m;
        return nullptr;
    };
    if (!b)
        return refus(QStringLiteral("Bibliothèque sherpa-onnx absente"));
    std::unique_ptr<Reconnaisseur> rec(new Reconnaisseur);
    rec->genre_ = genre;
    rec->langue_ = langue.toLatin1();
    for (const QString &f : fichiers)
        rec->fichiers_.push_back(f.toLocal8Bit());
    ConfigReconnaisseur config;
    if (!configurer(config, genre, rec->fichiers_, rec->langue_))
        return refus(QStringLiteral("Modèle de genre inconnu : %1").arg(genre));
    const void *r = b->creer(&config);
    if (!r)
        return refus(QStringLiteral("Le modèle n'a pas pu être chargé par sherpa-onnx"));
    rec->bibliotheque_ = std::move(b);
    rec->reconnaisseur_ = r;
    return rec;
}

Reconnaisseur::~Reconnaisseur()
{
    if (reconnaisseur_)
        bibliotheque_->detruire(reconnaisseur_);
}

QString Reconnaisseur::transcrire(const std::vector<float> &echantillons, const QString &hotwords,
                                  const QString &langue)
{
    Bibliotheque &b = *bibliotheque_;
    // Whisper decodes in the language it is told: the one the interface speaks now.
    const QByteArray l = langue.toLatin1();
    if (genre_ == QLatin1String("whisper") && !l.isEmpty() && l != langue_ && b.reglage) {
        ConfigReconnaisseur config;
        if (configurer(config, genre_, fichiers_, l)) {
            b.reglage(reconnaisseur_, &config);
            langue_ = l;
        }
    }
    const QByteArray mots = hotwords.toUtf8();
    const void *flux = !mots.isEmpty() && b.fluxMotsCles ? b.fluxMotsCles(reconnaisseur_, mots.constData())
                                                         : b.flux(reconnaisseur_);
    if (!flux)
        return {};
    b.accepter(flux, 16000, echantillons.data(), int32_t(echantillons.size()));
    b.decoder(reconnaisseur_, flux);
    QString texte;
    if (const Resultat *r = b.resultat(flux)) {
        texte = QString::fromUtf8(r->text ? r->text : "").trimmed();
        b.detruireResultat(r);
    }
    b.detruireFlux(flux);
    return texte;
}

} // namespace SherpaOnnx
