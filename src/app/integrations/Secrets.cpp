#include "integrations/Secrets.h"

#include "shell/ContexteLancement.h"

#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>

namespace Secrets {

namespace {

const QString serviceOAuth = QStringLiteral("com.harlune.oauth");

// Shared by a waiting reader and the job; a reader that gave up leaves it to the job.
struct Reponse {
    QMutex verrou;
    std::optional<QString> valeur;
    QSemaphore fini;
};

// Every keychain call runs on this one thread, in order. It is never stopped: the process
// ends with it.
QObject &fileTrousseau()
{
    static QObject *const contexte = [] {
        auto *fil = new QThread;
        fil->setObjectName(QStringLiteral("wexmoor.secrets.trousseau"));
        fil->start();
        auto *c = new QObject;
        c->moveToThread(fil);
        return c;
    }();
    return *contexte;
}

std::optional<QString> keychainRead(const QString &compte)
{
    if (ContexteLancement::trousseauMuet() || ContexteLancement::runningUnderTests())
        return std::nullopt;
    auto reponse = std::make_shared<Reponse>();
    QMetaObject::invokeMethod(
        &fileTrousseau(),
        [reponse, compte] {
            auto *job = new QKeychain::ReadPasswordJob(serviceOAuth);
            job->setAutoDelete(true);
            job->setKey(compte);
            QObject::connect(job, &QKeychain::Job::finished, job, [reponse, job] {
                if (job->error() == QKeychain::NoError) {
                    QMutexLocker garde(&reponse->verrou);
                    reponse->valeur = job->textData();
                }
                reponse->fini.release();
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (!reponse->fini.tryAcquire(1, delaiTrousseauMs))
        return std::nullopt;
    QMutexLocker garde(&reponse->verrou);
    return reponse->valeur;
}

} // namespace

const QSet<QString> &oauthTokenKeys()
{
    static const QSet<QString> cles{
        QStringLiteral("SLACK_BOT_TOKEN"),      QStringLiteral("NOTION_TOKEN"),
        QStringLiteral("LINEAR_API_KEY"),       QStringLiteral("GITHUB_TOKEN"),
        QStringLiteral("LINEAR_REFRESH_TOKEN"), QStringLiteral("SLACK_REFRESH_TOKEN"),
        QStringLiteral("NOTION_REFRESH_TOKEN"),
    };
    return cles;
}

std::optional<QString> resolve(const QString &cle, const std::optional<EnvFile> &env)
{
    if (oauthTokenKeys().contains(cle)) {
        if (auto jeton = keychainRead(cle); jeton && !jeton->isEmpty())
            return jeton;
    }
    const EnvFile fichier = env ? *env : EnvFile::load();
    const auto it = fichier.values.constFind(cle);
    if (it == fichier.values.cend())
        return std::nullopt;
    return *it;
}

} // namespace Secrets
