#pragma once

#include "voicecost/RealtimeConfig.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkRequest>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

// The HTTP voice service: a line of text in, raw 16-bit PCM streamed back.
struct FournisseurTTSRepli {
    QString id;
    QString titre;
    QString editeur;
    QString endpoint;
    QString voixParDefaut;
    QString cleEnv;
    QString codec;
    int frequence = 0;
    QString cleVoixEnv;
    // The key-file entry that points the service elsewhere (a stand-in on this machine).
    QString cleBaseEnv;

    bool operator==(const FournisseurTTSRepli &) const = default;

    static const FournisseurTTSRepli &grok();
    // The entry whose key is present, if any.
    static std::optional<FournisseurTTSRepli> actif(const QSet<QString> &clesPresentes);
};

namespace RequeteTTSRepli {
// The voice override of the key file, trimmed, else the provider's default voice.
QString voix(const QMap<QString, QString> &valeurs, const FournisseurTTSRepli &f);
// The endpoint with the scheme, host and port of the key file's base address, when it gives an
// https one or an http one on this machine (the key goes with every request); else the built-in one.
QUrl adresse(const QMap<QString, QString> &valeurs, const FournisseurTTSRepli &f);
// Exactly "text", "language", "voice_id" and "output_format" {codec, sample_rate}.
QByteArray corps(const QString &texte, const QString &langue, const QString &voix, const FournisseurTTSRepli &f);
QNetworkRequest requete(const QUrl &url, const QString &cle);
} // namespace RequeteTTSRepli

namespace FluxTTSRepli {
inline constexpr int tailleMorceau = 4800; // 100 ms of 24 kHz 16-bit mono
// A running read; dropping it aborts the request and nothing more is called.
class Lecture {
public:
    virtual ~Lecture() = default;
};
// Posts the request and hands the body over in 4800-byte chunks, then calls `fin` once with
// whether any audio was handed over. A status outside 2xx hands nothing over.
std::unique_ptr<Lecture> jouer(QNetworkAccessManager &reseau, const QNetworkRequest &requete, const QByteArray &corps,
                               std::function<void(const QByteArray &)> morceau, std::function<void(bool)> fin);
} // namespace FluxTTSRepli
