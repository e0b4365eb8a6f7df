#include "voice/ModelesLocaux.h"

#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

const ManifesteModele &ManifesteModele::parakeet()
{
    // The maker's int8 export of Parakeet TDT 0.6B v3. Sizes and hashes join the list as they
    // are confirmed; until then the child load check is what vouches for the files.
    static const ManifesteModele m{QStringLiteral("parakeet-tdt-0.6b-v3-int8"),
                                   QStringLiteral("nemo_transducer"),
                                   QStringLiteral("/csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8/resolve/main"),
                                   {{QStringLiteral("encoder.int8.onnx"), std::nullopt, {}},
                                    {QStringLiteral("decoder.int8.onnx"), std::nullopt, {}},
                                    {QStringLiteral("joiner.int8.onnx"), std::nullopt, {}},
                                    {QStringLiteral("tokens.txt"), std::nullopt, {}}}};
    return m;
}

const ManifesteModele &ManifesteModele::whisper()
{
    static const ManifesteModele m{QStringLiteral("whisper-large-v3-turbo"),
                                   QStringLiteral("whisper"),
                                   QStringLiteral("/csukuangfj/sherpa-onnx-whisper-turbo/resolve/main"),
                                   {{QStringLiteral("turbo-encoder.int8.onnx"), std::nullopt, {}},
                                    {QStringLiteral("turbo-decoder.int8.onnx"), std::nullopt, {}},
                                    {QStringLiteral("turbo-tokens.txt"), std::nullopt, {}}}};
    return m;
}

namespace ModelesLocaux {

QUrl adresseBase()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("adresseModeles"));
    const QString texte = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
    return QUrl(texte.isEmpty() ? QStringLiteral("https://huggingface.co") : texte);
}

QString dossier(const ManifesteModele &m)
{
    return StateDirectory::url() + QStringLiteral("/modeles/") + m.id;
}

bool adresseSure(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

bool nomSur(const QString &nom)
{
    if (nom.isEmpty() || nom.startsWith(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')))
        return false;
    const QString propre = QDir::cleanPath(nom);
    return propre == nom && !propre.startsWith(QLatin1String("..")) && !propre.contains(QLatin1String("/../"));
}

bool present(const ManifesteModele &m, const QString &racine)
{
    for (const FichierModele &f : m.fichiers) {
        const QFileInfo info(racine + QLatin1Char('/') + f.nom);
        if (!info.isFile() || (f.taille && info.size() != *f.taille))
            return false;
    }
    return !m.fichiers.isEmpty();
}

} // namespace ModelesLocaux

TelechargementModele::TelechargementModele(QNetworkAccessManager &reseau, ManifesteModele manifeste, QUrl base,
                                           QString dossier, QObject *parent)
    : QObject(parent), reseau_(reseau), manifeste_(std::move(manifeste)), base_(std::move(base)),
      dossier_(std::move(dossier))
{
}

TelechargementModele::~TelechargementModele()
{
    if (reponse_) {
        reponse_->disconnect(this);
        reponse_->abort();
        reponse_->deleteLater();
    }
    if (partiel_)
        partiel_->remove();
}

void TelechargementModele::lancer(std::function<void(double)> progres, std::function<void(std::optional<QString>)> fini)
{
    progres_ = std::move(progres);
    fini_ = std::move(fini);
    for (const FichierModele &f : manifeste_.fichiers) {
        if (!ModelesLocaux::nomSur(f.nom))
            return echouer(Lf("Fichier de modèle refusé : %@", f.nom));
        total_ += f.taille.value_or(0);
    }
    if (!ModelesLocaux::adresseSure(base_))
        return echouer(Lf("Adresse de téléchargement refusée : %@ (HTTPS exigé)", base_.toString()));
    if (!QDir().mkpath(dossier_))
        return echouer(Lf("Dossier du modèle impossible à créer : %@", dossier_));
    suivant();
}

void TelechargementModele::suivant()
{
    for (++index_; index_ < manifeste_.fichiers.size(); ++index_) {
        const FichierModele &f = manifeste_.fichiers.at(index_);
        const QFileInfo deja(dossier_ + QLatin1Char('/') + f.nom);
        // A file already in place was checked when it took its name.
        if (deja.isFile() && (!f.taille || deja.size() == *f.taille)) {
            faits_ += deja.size();
            continue;
        }
        QDir().mkpath(deja.absolutePath());
        partiel_ = std::make_unique<QFile>(deja.filePath() + QStringLiteral(".part"));
        if (!partiel_->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return echouer(Lf("Écriture du modèle impossible : %@", partiel_->errorString()));
        empreinte_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
        recusFichier_ = 0;
        QUrl url = base_;
        url.setPath(base_.path() + manifeste_.chemin + QLatin1Char('/') + f.nom);
        QNetworkRequest requete(url);
        requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        reponse_ = reseau_.get(requete);
        connect(reponse_, &QNetworkReply::readyRead, this, [this] {
            const QByteArray morceau = reponse_->readAll();
            const FichierModele &f = manifeste_.fichiers.at(index_);
            recusFichier_ += morceau.size();
            if (f.taille && recusFichier_ > *f.taille)
                return echouer(Lf("Taille du fichier %@ incorrecte — fichier supprimé", f.nom));
            empreinte_->addData(morceau);
            if (partiel_->write(morceau) != morceau.size())
                return echouer(Lf("Écriture du modèle impossible : %@", partiel_->errorString()));
            if (progres_ && total_ > 0)
                progres_(double(faits_ + recusFichier_) / double(total_));
        });
        connect(reponse_, &QNetworkReply::finished, this, [this] { terminerFichier(); });
        return;
    }
    if (progres_)
        progres_(1.0);
    if (auto f = std::exchange(fini_, nullptr))
        f(std::nullopt);
}

void TelechargementModele::terminerFichier()
{
    QNetworkReply *r = std::exchange(reponse_, nullptr);
    r->deleteLater();
    const FichierModele &f = manifeste_.fichiers.at(index_);
    if (r->error() != QNetworkReply::NoError)
        return echouer(Lf("Téléchargement du modèle impossible : %@", r->errorString()));
    const QByteArray reste = r->readAll();
    recusFichier_ += reste.size();
    empreinte_->addData(reste);
    partiel_->write(reste);
    partiel_->close();
    if (f.taille && recusFichier_ != *f.taille)
        return echouer(Lf("Taille du fichier %@ incorrecte — fichier supprimé", f.nom));
    if (!f.sha256.isEmpty() && empreinte_->result().toHex() != f.sha256.toLower())
        return echouer(Lf("Empreinte du fichier %@ incorrecte — fichier supprimé", f.nom));
    const QString final = dossier_ + QLatin1Char('/') + f.nom;
    QFile::remove(final);
    if (!partiel_->rename(final))
        return echouer(Lf("Écriture du modèle impossible : %@", partiel_->errorString()));
    partiel_.reset();
    faits_ += recusFichier_;
    suivant();
}

void TelechargementModele::echouer(const QString &message)
{
    if (reponse_) {
        reponse_->disconnect(this);
        reponse_->abort();
        reponse_->deleteLater();
        reponse_ = nullptr;
    }
    if (partiel_) {
        partiel_->remove();
        partiel_.reset();
    }
    if (auto f = std::exchange(fini_, nullptr))
        f(message);
}
