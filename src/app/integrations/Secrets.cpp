#include "integrations/Secrets.h"

#include "shell/ContexteLancement.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <memory>

// glib names struct members "signals", which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace Secrets {

namespace {

constexpr const char *serviceOAuth = "com.harlune.oauth";

// Items are found by their two attributes alone, so one stored with secret-tool counts too.
const SecretSchema *schema()
{
    static const SecretSchema s = [] {
        SecretSchema r{};
        r.name = serviceOAuth;
        r.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        r.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        r.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return r;
    }();
    return &s;
}

// Every keychain call runs on this one thread, in submission order, so a read sees the writes
// submitted before it.
QThreadPool &filTrousseau()
{
    static QThreadPool *const fil = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        p->setObjectName(QStringLiteral("wexmoor.secrets.trousseau"));
        return p;
    }();
    return *fil;
}

// What a keychain read found: a text, no item, or no answer (no service, refused, late).
struct Lecture {
    enum class Cas { valeur, absent, echec };
    Cas cas = Cas::echec;
    QString valeur;
};

// Shared by the caller and the queued call; a caller that gave up cancels the call and leaves
// the rest to it.
template <class T> struct Appel {
    QMutex verrou;
    std::optional<T> reponse;
    QSemaphore fini;
    GCancellable *annulation = g_cancellable_new();
    ~Appel() { g_object_unref(annulation); }
};

// Runs `op` on the keychain thread; nothing after 3 s, counted from now.
template <class T, class F> std::optional<T> surLeFil(F op)
{
    auto appel = std::make_shared<Appel<T>>();
    filTrousseau().start([appel, op] {
        T r = op(appel->annulation);
        {
            QMutexLocker garde(&appel->verrou);
            appel->reponse = std::move(r);
        }
        appel->fini.release();
    });
    if (!appel->fini.tryAcquire(1, delaiTrousseauMs)) {
        g_cancellable_cancel(appel->annulation);
        return std::nullopt;
    }
    QMutexLocker garde(&appel->verrou);
    return appel->reponse;
}

bool trousseauLisible()
{
    return !ContexteLancement::trousseauMuet() && !ContexteLancement::runningUnderTests();
}

Lecture keychainRead(const QString &compte)
{
    if (!trousseauLisible())
        return {};
    const QByteArray account = compte.toUtf8();
    const auto lu = surLeFil<Lecture>([account](GCancellable *annulation) {
        GError *erreur = nullptr;
        gchar *mdp = secret_password_lookup_sync(schema(), annulation, &erreur, "service", serviceOAuth, "account",
                                                 account.constData(), nullptr);
        if (erreur) {
            g_error_free(erreur);
            return Lecture{};
        }
        if (!mdp)
            return Lecture{Lecture::Cas::absent, {}};
        const QByteArray octets(mdp);
        secret_password_free(mdp);
        auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texte = decodeur.decode(octets);
        if (decodeur.hasError())
            return Lecture{};
        return Lecture{Lecture::Cas::valeur, texte};
    });
    return lu.value_or(Lecture{});
}

// Replaces the account's item: every item of the two attributes goes, then the new one is
// added. True when the add succeeded within the time.
bool keychainWrite(const QString &compte, const QString &valeur)
{
    if (ContexteLancement::trousseauMuet())
        return false;
    const QByteArray account = compte.toUtf8();
    const QByteArray secret = valeur.toUtf8();
    const QByteArray etiquette = "Wexmoor OAuth — " + account;
    const auto ecrit = surLeFil<bool>([account, secret, etiquette](GCancellable *annulation) {
        GError *erreur = nullptr;
        secret_password_clear_sync(schema(), annulation, &erreur, "service", serviceOAuth, "account",
                                   account.constData(), nullptr);
        g_clear_error(&erreur);
        const gboolean ok =
            secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, etiquette.constData(), secret.constData(),
                                       annulation, &erreur, "service", serviceOAuth, "account", account.constData(), nullptr);
        g_clear_error(&erreur);
        return ok == TRUE;
    });
    return ecrit.value_or(false);
}

// The keychain answers already known, by account.
struct CacheJetons {
    QMutex verrou;
    QHash<QString, Lecture> lectures;
    // Moved by every write and every forgetting: a read that began before is not kept.
    quint64 generation = 0;
};
CacheJetons &cacheJetons()
{
    static CacheJetons c;
    return c;
}

Lecture lectureRetenue(const QString &compte)
{
    quint64 generation = 0;
    {
        QMutexLocker garde(&cacheJetons().verrou);
        if (const auto it = cacheJetons().lectures.constFind(compte); it != cacheJetons().lectures.cend())
            return *it;
        generation = cacheJetons().generation;
    }
    const Lecture lu = keychainRead(compte);
    QMutexLocker garde(&cacheJetons().verrou);
    if (generation == cacheJetons().generation)
        cacheJetons().lectures.insert(compte, lu);
    return lu;
}

void oublier()
{
    QMutexLocker garde(&cacheJetons().verrou);
    cacheJetons().lectures.clear();
    ++cacheJetons().generation;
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
    if (oauthTokenKeys().contains(cle) && trousseauLisible()) {
        if (const Lecture lu = lectureRetenue(cle); lu.cas == Lecture::Cas::valeur && !lu.valeur.isEmpty())
            return lu.valeur;
    }
    const EnvFile fichier = env ? *env : EnvFile::load();
    const auto it = fichier.values.constFind(cle);
    if (it == fichier.values.cend())
        return std::nullopt;
    return *it;
}

std::expected<void, QString> persistOAuth(const QMap<QString, QString> &valeurs)
{
    QMap<QString, QString> fichier;
    QStringList aBlanchir;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        // A token leaves the key file only once the keychain gives it back: a refused or
        // muted write keeps it in the owner-only file.
        if (oauthTokenKeys().contains(it.key()) && keychainWrite(it.key(), it.value())) {
            const Lecture relu = keychainRead(it.key());
            if (relu.cas == Lecture::Cas::valeur && relu.valeur == it.value()) {
                aBlanchir << it.key();
                continue;
            }
        }
        fichier.insert(it.key(), it.value());
    }
    oublier();
    if (!fichier.isEmpty())
        if (auto ecrit = EnvFileEditor::write(fichier); !ecrit)
            return ecrit;
    const EnvFile env = EnvFile::load();
    for (const QString &cle : aBlanchir)
        if (!env.valeur(cle).isEmpty())
            (void)EnvFileEditor::writeKey(cle, QString());
    return {};
}

QCoro::Task<std::expected<void, QString>> persistOAuthAsync(QMap<QString, QString> valeurs)
{
    QFuture<std::expected<void, QString>> ecriture = QtConcurrent::run([valeurs] { return persistOAuth(valeurs); });
    std::expected<void, QString> r = co_await ecriture;
    co_return r;
}

void oublierJetons()
{
    oublier();
}

void prechargerJetons()
{
    if (!trousseauLisible())
        return;
    QThreadPool::globalInstance()->start([] {
        for (const QString &cle : oauthTokenKeys())
            (void)lectureRetenue(cle);
    });
}

} // namespace Secrets
