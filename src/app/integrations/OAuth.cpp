#include "integrations/OAuth.h"

#include "shell/Traduction.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <openssl/evp.h>

#include <memory>

namespace OAuthProvider {

const QStringList &all()
{
    static const QStringList p{QStringLiteral("slack"), QStringLiteral("notion"), QStringLiteral("linear")};
    return p;
}

QString service(const QString &provider)
{
    return provider;
}

std::optional<QString> refreshKey(const QString &provider)
{
    if (provider == u"linear")
        return QStringLiteral("LINEAR_REFRESH_TOKEN");
    if (provider == u"slack")
        return QStringLiteral("SLACK_REFRESH_TOKEN");
    if (provider == u"notion")
        return QStringLiteral("NOTION_REFRESH_TOKEN");
    return std::nullopt;
}

} // namespace OAuthProvider

namespace OAuthDeepLink {

std::optional<Lien> parse(const QUrl &url)
{
    if (url.scheme().toLower() != u"wexmoor" || url.host().toLower() != u"oauth")
        return std::nullopt;
    QString provider;
    for (const QString &segment : url.path().split(u'/'))
        if (!segment.isEmpty()) {
            provider = segment.toLower();
            break;
        }
    if (!OAuthProvider::all().contains(provider))
        return std::nullopt;
    const QUrlQuery requete(url);
    // The first item of a name counts.
    const auto valeur = [&](const QString &nom) {
        const auto items = requete.queryItems(QUrl::FullyDecoded);
        for (const auto &[cle, v] : items)
            if (cle == nom)
                return v;
        return QString();
    };
    if (!valeur(QStringLiteral("error")).isEmpty())
        return Erreur{provider};
    const QString p = valeur(QStringLiteral("p"));
    if (p.isEmpty())
        return std::nullopt;
    return Charge{provider, p};
}

} // namespace OAuthDeepLink

namespace OAuthCrypto {

namespace {
constexpr int tailleNonce = 12;
constexpr int tailleTag = 16;

struct LibererContexte {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
} // namespace

QByteArray key(const QString &state)
{
    return QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256);
}

std::optional<QByteArray> decrypt(const QString &payload, const QString &state)
{
    QByteArray texte = payload.toLatin1();
    if (QString::fromLatin1(texte) != payload)
        return std::nullopt;
    texte.replace('-', '+').replace('_', '/');
    while (texte.size() % 4 != 0)
        texte.append('=');
    const auto decode = QByteArray::fromBase64Encoding(texte, QByteArray::AbortOnBase64DecodingErrors);
    if (!decode)
        return std::nullopt;
    const QByteArray boite = *decode;
    if (boite.size() <= tailleNonce + tailleTag - 1)
        return std::nullopt;
    const QByteArray cle = key(state);
    const QByteArray nonce = boite.first(tailleNonce);
    QByteArray tag = boite.last(tailleTag);
    const QByteArray chiffre = boite.mid(tailleNonce, boite.size() - tailleNonce - tailleTag);
    std::unique_ptr<EVP_CIPHER_CTX, LibererContexte> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, tailleNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(cle.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               != 1)
        return std::nullopt;
    QByteArray clair(chiffre.size() + 16, Qt::Uninitialized);
    int n = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(clair.data()), &n,
                          reinterpret_cast<const unsigned char *>(chiffre.constData()), int(chiffre.size()))
        != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tailleTag, tag.data()) != 1)
        return std::nullopt;
    int fin = 0;
    // The tag is checked here: a wrong key or a touched byte ends in nothing.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(clair.data()) + n, &fin) != 1)
        return std::nullopt;
    clair.truncate(n + fin);
    return clair;
}

} // namespace OAuthCrypto

namespace OAuthMapper {

namespace {
QString texte(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}
} // namespace

std::expected<QMap<QString, QString>, QString> map(const QString &provider, const QByteArray &tokenJSON)
{
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(tokenJSON, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::unexpected(L(QStringLiteral("Réponse d'autorisation illisible")));
    const QJsonObject o = doc.object();
    const QString acces = texte(o.value(QStringLiteral("access_token")));
    const QString rafraichi = texte(o.value(QStringLiteral("refresh_token")));
    QMap<QString, QString> cles;
    const auto poser = [&](const char *cle, const QString &valeur) {
        if (!valeur.isEmpty())
            cles.insert(QLatin1StringView(cle), valeur);
    };
    if (provider == u"slack") {
        if (acces.isEmpty())
            return std::unexpected(L(QStringLiteral("Slack n'a pas renvoyé de token")));
        poser("SLACK_BOT_TOKEN", acces);
        poser("SLACK_TEAM_ID", texte(o.value(QStringLiteral("team")).toObject().value(QStringLiteral("id"))));
        poser("SLACK_REFRESH_TOKEN", rafraichi);
    } else if (provider == u"notion") {
        if (acces.isEmpty())
            return std::unexpected(L(QStringLiteral("Notion n'a pas renvoyé de token")));
        poser("NOTION_TOKEN", acces);
        poser("NOTION_REFRESH_TOKEN", rafraichi);
    } else if (provider == u"linear") {
        if (acces.isEmpty())
            return std::unexpected(L(QStringLiteral("Linear n'a pas renvoyé de token")));
        poser("LINEAR_API_KEY", acces);
        poser("LINEAR_REFRESH_TOKEN", rafraichi);
    } else {
        return std::unexpected(L(QStringLiteral("Service inconnu")));
    }
    return cles;
}

} // namespace OAuthMapper
