#pragma once

#include "shell/Crochet.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

// The cockpit's end of an OAuth authorisation: it starts one in the browser, takes the
// wexmoor://oauth/<provider> link that ends it, opens the sealed token answer with the flow's
// secret state, stores the keys and tests them. Every outcome is posted as "wx.oauthResult"
// {provider, ok, message}, then "wx.reloadConnections". GUI thread.
class OAuthFlow : public QObject
{
    Q_OBJECT
public:
    struct Pending {
        QString s;
        QDateTime createdAt;
        bool operator==(const Pending &) const = default;
    };
    // The live test of the stored keys: ok, the sentence, and further keys found on the way.
    struct Verdict {
        bool ok = false;
        QString message;
        QMap<QString, QString> cles;
    };
    using Validateur = std::function<QCoro::Task<Verdict>(QString serviceId, QMap<QString, QString> cles)>;

    // The live test is the connections' key check.
    explicit OAuthFlow(QObject *parent = nullptr);
    static OAuthFlow &shared();

    // A flow older than this is dropped at the next link.
    static constexpr qint64 ttlSecondes = 600;

    // Why the link was refused before any key was stored, in one sentence; nothing when it
    // is being applied. A refusal for a known provider is also posted as its result.
    std::optional<QString> handle(const QUrl &url);
    // Registers a flow with a fresh state and opens <OAUTH_BASE_URL>/api/oauth/start in the
    // browser. False when no base address is set, or one that would carry the state in clear.
    bool commencer(const QString &provider);

    const QMap<QString, Pending> &pending() const { return m_pending; }
    void enregistrer(const QString &provider, const Pending &flux) { m_pending.insert(provider, flux); }

    // Tests give a fake clock, a key test and a browser.
    Crochet<QDateTime()> maintenant{"OAuthFlow::maintenant", [] { return QDateTime::currentDateTimeUtc(); }};
    Validateur valider;
    Crochet<bool(const QUrl &)> ouvrir{"OAuthFlow::ouvrir"};

signals:
    // An authorisation was opened in the browser and waits for its link.
    void commence(const QString &provider);
    void resultat(const QString &provider, bool ok, const QString &message);

private:
    QCoro::Task<void> applyAndValidate(QString provider, QMap<QString, QString> cles);
    void postResult(const QString &provider, bool ok, const QString &message);

    QMap<QString, Pending> m_pending;
};

// The silent renewal of an access token with its refresh token, through the web service.
class OAuthRefresh
{
public:
    static OAuthRefresh &shared();

    // OAUTH_BASE_URL of the key file, trimmed, one trailing "/" dropped. Nothing when it is not
    // set, or when it is neither https nor http to this machine (a token would cross in clear).
    static std::optional<QString> backendBaseURL();

    // True when fresh tokens were obtained and stored. At most one request per provider in
    // 300 s, whatever came of the last one.
    QCoro::Task<bool> refreshSilently(QString provider);

    Crochet<QDateTime()> maintenant{"OAuthRefresh::maintenant",
                                    [] { return QDateTime::currentDateTimeUtc(); }};
    QMap<QString, QDateTime> lastAttempt;
};
