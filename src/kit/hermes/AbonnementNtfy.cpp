#include "kit/hermes/AbonnementNtfy.h"

#include "kit/texte/Pliage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <QUrlQuery>

#include <cmath>

namespace {

int nombreDeCaracteres(const QString &texte)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

bool admis(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_';
}

bool bouclage(const QString &hote)
{
    const QString h = hote.toLower();
    return h == u"localhost" || h == u"::1" || h == u"[::1]" || h.startsWith(QLatin1String("127."));
}

} // namespace

QString ReglageNtfy::serveurNet() const
{
    QString s = Pliage::rognerEspaces(serveur);
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

QString ReglageNtfy::topicNet() const
{
    return Pliage::rognerEspaces(topic);
}

std::optional<QString> ReglageNtfy::refus() const
{
    const QString t = topicNet();
    if (t.isEmpty())
        return QStringLiteral("Aucun topic ntfy n'est réglé : l'oreille reste fermée.");
    const int n = nombreDeCaracteres(t);
    if (n < longueurMinimale)
        return QStringLiteral("Le topic ntfy fait ") + QString::number(n) +
               QStringLiteral(" caractères ; il en faut au ") + QStringLiteral("moins ") +
               QString::number(longueurMinimale) + QStringLiteral(" — c'est un mot de passe, pas un nom.");
    for (const QChar c : t)
        if (!admis(c))
            return QStringLiteral("Le topic ntfy n'admet que des lettres, des chiffres, « - » et « _ ».");
    const QString s = serveurNet();
    const QUrl url(s, QUrl::StrictMode);
    if (s.isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("Le serveur ntfy n'est pas une adresse lisible.");
    if (s.startsWith(QLatin1String("https://")))
        return std::nullopt;
    if (s.startsWith(QLatin1String("http://")) && bouclage(url.host()))
        return std::nullopt;
    return QStringLiteral("Le serveur ntfy doit être en https:// (http:// n'est toléré que sur la machine même).");
}

std::optional<QUrl> ReglageNtfy::urlFlux() const
{
    if (refus())
        return std::nullopt;
    const QUrl url(serveurNet() + u'/' + topicNet() + QStringLiteral("/sse"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString ReglageNtfy::topicMasque() const
{
    const QString t = topicNet();
    const int n = nombreDeCaracteres(t);
    const QString compte = QStringLiteral("…(") + QString::number(n) + u')';
    if (n < longueurMinimale)
        return compte;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    qsizetype fin = 0;
    for (int i = 0; i < 4; ++i)
        fin = f.toNextBoundary();
    return t.left(fin) + compte;
}

namespace LectureNtfy {

Lecture lire(const QString &charge, const std::optional<QString> &topicAttendu)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(charge.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return Rien{};
    const QJsonObject o = doc.object();
    const QString topic = o.value(QLatin1String("topic")).toString();
    if (topicAttendu && !topicAttendu->isEmpty() && topic != *topicAttendu)
        return Rien{};
    const QString evenement = o.value(QLatin1String("event")).toString();
    if (evenement == u"open" || evenement == u"keepalive")
        return Vivant{};
    if (evenement != u"message")
        return Rien{};
    const QString id = o.value(QLatin1String("id")).toString();
    if (id.isEmpty())
        return Rien{};
    std::optional<QString> titre;
    if (const QString t = o.value(QLatin1String("title")).toString(); !t.isEmpty())
        titre = t;
    const QString corps = o.value(QLatin1String("message")).toString();
    if (!titre && corps.isEmpty())
        return Rien{};
    double temps = o.value(QLatin1String("time")).toDouble(0);
    // A time no date can hold counts as none given, rather than overflowing into one.
    if (!(std::abs(temps) < 9.2e15))
        temps = 0;
    return Message{MessageNtfy{
        .id = id,
        .date = QDateTime::fromMSecsSinceEpoch(qint64(temps * 1000.0), Qt::UTC),
        .topic = topic,
        .titre = titre,
        .texte = corps.isEmpty() ? *titre : corps,
    }};
}

} // namespace LectureNtfy

namespace AbonnementNtfy {

bool doitSAbonner(const ReglageNtfy &reglage, bool headless, bool demo)
{
    if (headless || demo || reglage.refus())
        return false;
    return reglage.urlFlux().has_value();
}

std::optional<QNetworkRequest> requete(const ReglageNtfy &reglage, const std::optional<QString> &depuis)
{
    auto url = reglage.urlFlux();
    if (!url)
        return std::nullopt;
    if (depuis && !depuis->isEmpty()) {
        QUrl avecDepuis = *url;
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("since"), *depuis);
        avecDepuis.setQuery(q);
        if (avecDepuis.isValid())
            url = avecDepuis;
    }
    QNetworkRequest r(*url);
    r.setTransferTimeout(silenceTolere * 1000);
    r.setRawHeader("Accept", "text/event-stream");
    r.setRawHeader("Cache-Control", "no-cache");
    const QString jeton = Pliage::rognerEspaces(reglage.jeton);
    if (!jeton.isEmpty())
        r.setRawHeader("Authorization", "Bearer " + jeton.toUtf8());
    return r;
}

double recul(int tentative)
{
    const int t = std::clamp(tentative, 1, 16);
    return std::min(std::pow(2.0, t), double(reculMax));
}

std::optional<QString> depuis(std::optional<double> s)
{
    if (!s || !std::isfinite(*s))
        return std::nullopt;
    if (*s < 1)
        return QStringLiteral("1s");
    if (*s < 60)
        return QString::number(qint64(std::ceil(*s))) + u's';
    if (*s <= rattrapageMax)
        return QString::number(qint64(std::ceil(*s / 60.0))) + u'm';
    return QStringLiteral("30m");
}

VerdictNtfy verdict(const EchecNtfy::Echec &echec, int tentative, bool dejaReprisNu)
{
    if (const auto *h = std::get_if<EchecNtfy::Http>(&echec)) {
        if (h->code == 401 || h->code == 403)
            return Verdict::Abandonner{
                QStringLiteral("L'oreille d'Ridaru se tait : le serveur refuse l'accès à ce canal.")};
        if (h->code == 400)
            return dejaReprisNu ? VerdictNtfy(Verdict::Abandonner{QStringLiteral(
                                      "L'oreille d'Ridaru se tait : le serveur refuse la demande.")})
                                : VerdictNtfy(Verdict::Reprendre{0, false});
        if (h->code == 429)
            return Verdict::Reprendre{double(reculMax), true};
    }
    return Verdict::Reprendre{recul(tentative), true};
}

QString phrase(QNetworkReply::NetworkError code)
{
    using E = QNetworkReply::NetworkError;
    switch (code) {
    case E::NetworkSessionFailedError:
    case E::RemoteHostClosedError:
    case E::TemporaryNetworkFailureError:
        return QStringLiteral("la liaison réseau a été coupée");
    case E::TimeoutError:
        return QStringLiteral("le serveur n'a plus rien dit");
    case E::HostNotFoundError:
    case E::ConnectionRefusedError:
        return QStringLiteral("le serveur ntfy est injoignable");
    case E::SslHandshakeFailedError:
        return QStringLiteral("la liaison chiffrée a échoué");
    case E::OperationCanceledError:
        return QStringLiteral("l'écoute a été interrompue");
    default:
        return QStringLiteral("la liaison a lâché");
    }
}

} // namespace AbonnementNtfy

JournalIdsNtfy::JournalIdsNtfy(int capacite) : m_capacite(std::max(capacite, 1)) {}

bool JournalIdsNtfy::neuf(const QString &id)
{
    if (id.isEmpty() || vus.contains(id))
        return false;
    ordre.append(id);
    vus.insert(id);
    if (ordre.size() > m_capacite)
        vus.remove(ordre.takeFirst());
    return true;
}
