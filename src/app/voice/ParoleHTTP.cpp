#include "voice/ParoleHTTP.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "kit/voice/RealtimeProvider.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

const FournisseurTTSRepli &FournisseurTTSRepli::grok()
{
    static const FournisseurTTSRepli f{"grok",  "Grok TTS", "xAI",           "https://api.x.ai/v1/tts", "eve",
                                       "XAI_API_KEY", "pcm", 24000, "XAI_TTS_VOICE",
                                       "XAI_TTS_BASE_URL"};
    return f;
}

std::optional<FournisseurTTSRepli> FournisseurTTSRepli::actif(const QSet<QString> &clesPresentes)
{
    if (clesPresentes.contains(grok().cleEnv))
        return grok();
    return std::nullopt;
}


namespace RequeteTTSRepli {

namespace {
QString sansEspaces(const QString &t)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && (t[debut] == ' ' || t[debut] == '\t'))
        ++debut;
    while (fin > debut && (t[fin - 1] == ' ' || t[fin - 1] == '\t'))
        --fin;
    return t.mid(debut, fin - debut);
}

bool boucleLocale(const QString &hote)
{
    if (hote.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(hote);
    return !a.isNull() && a.isLoopback();
}

} // namespace

QString voix(const QMap<QString, QString> &valeurs, const FournisseurTTSRepli &f)
{
    const QString v = sansEspaces(valeurs.value(f.cleVoixEnv));
    return v.isEmpty() ? f.voixParDefaut : v;
}

QUrl adresse(const QMap<QString, QString> &valeurs, const FournisseurTTSRepli &f)
{
    const QUrl defaut(f.endpoint);
    const QString brut = sansEspaces(valeurs.value(f.cleBaseEnv));
    if (brut.isEmpty())
        return defaut;
    const QUrl base(brut);
    const QString schema = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (schema != u"https" && schema != u"http"))
        return defaut;
    if (schema == u"http" && !boucleLocale(base.host()))
        return defaut;
    QUrl url = defaut;
    url.setScheme(schema);
    url.setHost(base.host());
    url.setPort(base.port());
    return url;
}

QByteArray corps(const QString &texte, const QString &langue, const QString &v, const FournisseurTTSRepli &f)
{
    return QJsonDocument(QJsonObject{{"text", texte},
                                     {"language", langue},
                                     {"voice_id", v},
                                     {"output_format", QJsonObject{{"codec", f.codec}, {"sample_rate", f.frequence}}}})
        .toJson(QJsonDocument::Compact);
}

QNetworkRequest requete(const QUrl &url, const QString &cle)
{
    QNetworkRequest r(url);
    r.setTransferTimeout(6000);
    r.setRawHeader("Authorization", "Bearer " + cle.toUtf8());
    r.setRawHeader("Content-Type", "application/json");
    return r;
}

} // namespace RequeteTTSRepli

namespace FluxTTSRepli {

namespace {

class LectureReseau final : public Lecture {
public:
    LectureReseau(QNetworkReply *r, std::function<void(const QByteArray &)> morceau, std::function<void(bool)> fin)
        : reponse(r), morceau_(std::move(morceau)), fin_(std::move(fin))
    {
        QObject::connect(r, &QNetworkReply::readyRead, r, [this] { lire(); });
        QObject::connect(r, &QNetworkReply::finished, r, [this] { terminer(); });
    }
    ~LectureReseau() override
    {
        if (reponse) {
            reponse->disconnect();
            reponse->abort();
            reponse->deleteLater();
        }
    }

private:
    bool statutBon() const
    {
        const QVariant s = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return s.isValid() && s.toInt() >= 200 && s.toInt() <= 299;
    }
    void lire()
    {
        if (!statutBon())
            return; // the body of a refusal is never played
        tampon += reponse->readAll();
        while (tampon.size() >= tailleMorceau) {
            const QByteArray m = tampon.left(tailleMorceau);
            tampon.remove(0, tailleMorceau);
            donne = true;
            morceau_(m);
            if (!reponse)
                return;
        }
    }
    void terminer()
    {
        lire();
        const bool complet = reponse->error() == QNetworkReply::NoError && statutBon();
        if (complet && !tampon.isEmpty()) {
            donne = true;
            morceau_(std::exchange(tampon, {}));
        }
        reponse->disconnect();
        reponse->deleteLater();
        reponse = nullptr;
        // A stream cut after its first chunk counts as spoken.
        auto f = std::move(fin_);
        f(donne);
    }

    QPointer<QNetworkReply> reponse;
    std::function<void(const QByteArray &)> morceau_;
    std::function<void(bool)> fin_;
    QByteArray tampon;
    bool donne = false;
};

} // namespace

std::unique_ptr<Lecture> jouer(QNetworkAccessManager &reseau, const QNetworkRequest &requete, const QByteArray &corps,
                               std::function<void(const QByteArray &)> morceau, std::function<void(bool)> fin)
{
    return std::make_unique<LectureReseau>(reseau.post(requete, corps), std::move(morceau), std::move(fin));
}

} // namespace FluxTTSRepli
