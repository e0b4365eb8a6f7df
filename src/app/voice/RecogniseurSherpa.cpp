#include "voice/RecogniseurSherpa.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "platform/audio/SherpaOnnx.h"
#include "shell/Traduction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QSet>

namespace ParakeetVocabulary {

QList<Terme> makeTerms(const QStringList &indices)
{
    QList<Terme> termes;
    QSet<QString> vus;
    for (const QString &brut : indices) {
        const QString texte = brut.trimmed();
        if (Graphemes::compter(texte) < 3)
            continue;
        const QString cle = texte.toLower();
        if (vus.contains(cle))
            continue;
        vus.insert(cle);
        // Accents only: the case stays as written.
        QString plie = texte.normalized(QString::NormalizationForm_D);
        plie.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        termes.append({texte, plie != texte ? QStringList{plie} : QStringList{}});
    }
    return termes;
}

QString hotwords(const QList<Terme> &termes)
{
    QStringList lignes;
    for (const Terme &t : termes)
        lignes << t.texte << t.alias;
    return lignes.join(QLatin1Char('\n'));
}

} // namespace ParakeetVocabulary

RecogniseurSherpa::RecogniseurSherpa(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options))
{
    fil_.setMaxThreadCount(1);
    // Orders come minutes apart: a thread started afresh for each one costs the order several
    // milliseconds on a busy machine, a sleeping one costs nothing.
    fil_.setExpiryTimeout(-1);
    if (!options_.reseau) {
        reseauPropre_ = std::make_unique<QNetworkAccessManager>();
        options_.reseau = reseauPropre_.get();
    }
}

RecogniseurSherpa::~RecogniseurSherpa()
{
    if (verification_) {
        verification_->disconnect(this);
        verification_->kill();
        verification_->waitForFinished(2000);
    }
    fil_.waitForDone();
}

QString RecogniseurSherpa::verificateurParDefaut()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wexmoor-verif-modele");
}

QStringList RecogniseurSherpa::fichiers() const
{
    QStringList l;
    for (const FichierModele &f : options_.manifeste.fichiers)
        l << options_.dossier + QLatin1Char('/') + f.nom;
    return l;
}

void RecogniseurSherpa::downloadAndLoad(std::function<void(double)> progres,
                                        std::function<void(std::optional<QString>)> fini)
{
    // Without the library nothing is downloaded.
    const SherpaOnnx::Chargement c = SherpaOnnx::ouvrir(options_.bibliotheque);
    if (!c.bibliotheque)
        return fini(c.erreur);
    telechargement_ = std::make_unique<TelechargementModele>(*options_.reseau, options_.manifeste,
                                                             options_.base, options_.dossier);
    QPointer<RecogniseurSherpa> moi(this);
    telechargement_->lancer(std::move(progres), [moi, fini](std::optional<QString> erreur) {
        if (!moi)
            return;
        if (erreur)
            return fini(erreur);
        moi->verifier([moi, fini](std::optional<QString> erreur) {
            if (!moi)
                return;
            if (erreur)
                return fini(erreur);
            moi->chargerIci(fini);
        });
    });
}

// A model the child could not load is deleted: the next preparation downloads it again.
void RecogniseurSherpa::verifier(std::function<void(std::optional<QString>)> fini)
{
    verification_ = std::make_unique<QProcess>();
    QStringList args{options_.manifeste.genre, options_.langue};
    args << fichiers();
    QPointer<RecogniseurSherpa> moi(this);
    connect(verification_.get(), &QProcess::finished, this,
            [moi, fini](int code, QProcess::ExitStatus statut) {
                if (!moi)
                    return;
                if (statut == QProcess::NormalExit && code == 0)
                    return fini(std::nullopt);
                QDir(moi->options_.dossier).removeRecursively();
                fini(L("Le modèle téléchargé n'a pas pu être chargé — il a été supprimé"));
            });
    connect(verification_.get(), &QProcess::errorOccurred, this, [moi, fini](QProcess::ProcessError e) {
        if (moi && e == QProcess::FailedToStart)
            fini(L("Vérification du modèle impossible : programme de vérification absent"));
    });
    verification_->start(options_.verificateur, args);
}

void RecogniseurSherpa::chargerIci(std::function<void(std::optional<QString>)> fini)
{
    QPointer<RecogniseurSherpa> moi(this);
    const QString genre = options_.manifeste.genre;
    const QString langue = options_.langue;
    const QStringList fichiers = this->fichiers();
    const QString bibliotheque = options_.bibliotheque;
    fil_.start([moi, genre, langue, fichiers, bibliotheque, fini] {
        const SherpaOnnx::Chargement c = SherpaOnnx::ouvrir(bibliotheque);
        QString erreur = c.erreur;
        std::shared_ptr<SherpaOnnx::Reconnaisseur> r =
            c.bibliotheque
                ? SherpaOnnx::Reconnaisseur::creer(c.bibliotheque, genre, fichiers, langue, &erreur)
                : nullptr;
        if (!moi)
            return;
        QMetaObject::invokeMethod(moi.data(), [moi, r, erreur, fini] {
            if (!moi)
                return;
            if (!r)
                return fini(erreur);
            moi->reconnaisseur_ = r;
            fini(std::nullopt);
        });
    });
}

void RecogniseurSherpa::transcrire(std::vector<float> echantillons, QStringList termes, QString langue,
                                   std::function<void(Resultat)> fini)
{
    if (!reconnaisseur_)
        return fini({});
    std::shared_ptr<SherpaOnnx::Reconnaisseur> r = reconnaisseur_;
    const QString mots = ParakeetVocabulary::hotwords(ParakeetVocabulary::makeTerms(termes));
    QPointer<RecogniseurSherpa> moi(this);
    fil_.start([moi, r, echantillons = std::move(echantillons), mots, langue, fini] {
        const QString texte = r->transcrire(echantillons, mots, langue);
        if (!moi)
            return;
        QMetaObject::invokeMethod(moi.data(), [moi, texte, fini] {
            if (moi)
                fini({texte, std::nullopt});
        });
    });
}
