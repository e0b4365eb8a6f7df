#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QFile;
class QCryptographicHash;

// One file of an on-device model; its size and SHA-256 are checked when known.
struct FichierModele {
    QString nom;
    std::optional<qint64> taille;
    QByteArray sha256; // hex, lower case; empty while not confirmed
};

// What a model is made of and where it comes from: a path under the models' base address
// that names a fixed revision, and its files. The library's loader says which kind it is.
struct ManifesteModele {
    QString id;
    QString genre; // "nemo_transducer", "whisper", "nemo_ctc"
    QString chemin;
    QList<FichierModele> fichiers;

    static const ManifesteModele &parakeet();
    static const ManifesteModele &whisper();
};

namespace ModelesLocaux {
// The base address of the downloads: the user default "adresseModeles", else the maker's.
QUrl adresseBase();
// Where the models live: <state directory>/modeles/<id>.
QString dossier(const ManifesteModele &m);
// Only HTTPS, or plain HTTP to this machine.
bool adresseSure(const QUrl &url);
// A file name that stays inside the model's folder.
bool nomSur(const QString &nom);
// Whether every file is there with its known size.
bool present(const ManifesteModele &m, const QString &dossier);
} // namespace ModelesLocaux

// Downloads the files a model lacks, one after the other, each into a temporary file that is
// checked (size, SHA-256) before it takes its name; a file that fails is deleted.
class TelechargementModele final : public QObject
{
    Q_OBJECT
public:
    TelechargementModele(QNetworkAccessManager &reseau, ManifesteModele manifeste, QUrl base, QString dossier,
                         QObject *parent = nullptr);
    ~TelechargementModele() override;

    void lancer(std::function<void(double)> progres, std::function<void(std::optional<QString>)> fini);

private:
    void suivant();
    void echouer(const QString &message);
    void terminerFichier();

    QNetworkAccessManager &reseau_;
    ManifesteModele manifeste_;
    QUrl base_;
    QString dossier_;
    std::function<void(double)> progres_;
    std::function<void(std::optional<QString>)> fini_;
    int index_ = -1;
    qint64 total_ = 0;
    qint64 faits_ = 0;
    qint64 recusFichier_ = 0;
    QNetworkReply *reponse_ = nullptr;
    std::unique_ptr<QFile> partiel_;
    std::unique_ptr<QCryptographicHash> empreinte_;
};
