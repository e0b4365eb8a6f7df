#include "voicecost/RegistreVoixUsage.h"

#include "platform/StateDirectory.h"
#include "voicecost/AjoutLigne.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

QString deplier(const QString &chemin)
{
    if (chemin == u"~")
        return QDir::homePath();
    if (chemin.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + chemin.mid(1);
    return chemin;
}

QString sansBlancs(QString t)
{
    while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t'))
        t.chop(1);
    return t;
}

} // namespace

QString RegistreVoixUsage::dossier(const QProcessEnvironment &env)
{
    const QString support = env.value(QStringLiteral("WX_SUPPORT_DIR")).trimmed();
    if (!support.isEmpty())
        return deplier(support);
    return StateDirectory::url(env);
}

std::optional<QString> RegistreVoixUsage::url(const QProcessEnvironment &env)
{
    const QString usage = env.value(QStringLiteral("WX_VOIX_USAGE"));
    if (!usage.isEmpty())
        return deplier(usage);
    const QString d = dossier(env);
    if (!QDir().mkpath(d))
        return std::nullopt;
    return QDir(d).filePath(QStringLiteral("voix-usage.jsonl"));
}

QString RegistreVoixUsage::ligneJSON(const LigneVoixUsage &l)
{
    const double usd = std::round(std::max(l.usd, 0.0) * 1e6) / 1e6;
    if (!std::isfinite(usd))
        return {};
    const QJsonObject o{{"ts", l.ts},
                        {"fournisseur", l.fournisseur},
                        {"modele", l.modele},
                        {"tours", l.tours},
                        {"texte_in", l.texteEntree},
                        {"audio_in", l.audioEntree},
                        {"texte_out", l.texteSortie},
                        {"audio_out", l.audioSortie},
                        {"cached", l.cache},
                        {"secondes", l.secondes},
                        {"usd", usd},
                        {"campagne", l.campagne}};
    return QString::fromUtf8(AjoutLigne::json(o));
}

std::optional<LigneVoixUsage> RegistreVoixUsage::ligne(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto texteDe = [&o](const char *cle) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        return v.isString() ? v.toString() : QString();
    };
    const auto entierDe = [&o](const char *cle) -> qint64 {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        return v.isDouble() && std::isfinite(v.toDouble()) ? qint64(std::trunc(v.toDouble())) : 0;
    };
    LigneVoixUsage l;
    l.ts = texteDe("ts");
    l.fournisseur = texteDe("fournisseur");
    l.modele = texteDe("modele");
    l.tours = entierDe("tours");
    l.texteEntree = entierDe("texte_in");
    l.audioEntree = entierDe("audio_in");
    l.texteSortie = entierDe("texte_out");
    l.audioSortie = entierDe("audio_out");
    l.cache = entierDe("cached");
    l.secondes = entierDe("secondes");
    const QJsonValue usd = o.value(QStringLiteral("usd"));
    l.usd = usd.isDouble() ? usd.toDouble() : 0;
    const QJsonValue c = o.value(QStringLiteral("campagne"));
    l.campagne = c.isBool() ? c.toBool() : (c.isDouble() ? c.toDouble() != 0 : false);
    return l;
}

QList<LigneVoixUsage> RegistreVoixUsage::lire(const QString &texte)
{
    QList<LigneVoixUsage> lignes;
    for (const QString &morceau : texte.split(u'\n', Qt::SkipEmptyParts))
        if (auto l = ligne(morceau))
            lignes << *l;
    return lignes;
}

double RegistreVoixUsage::cumul(const QList<LigneVoixUsage> &lignes, const QString &fournisseur)
{
    double total = 0;
    for (const LigneVoixUsage &l : lignes)
        if (l.fournisseur == fournisseur && std::isfinite(l.usd))
            total += std::max(l.usd, 0.0);
    return total;
}

double RegistreVoixUsage::cumulSurDisque(const QString &fournisseur, const QProcessEnvironment &env)
{
    const auto chemin = url(env);
    if (!chemin)
        return 0;
    QFile f(*chemin);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(f.readAll());
    if (utf8.hasError())
        return 0;
    return cumul(lire(texte), fournisseur);
}

bool RegistreVoixUsage::inscrire(const LigneVoixUsage &l, const QProcessEnvironment &env)
{
    const auto chemin = url(env);
    if (!chemin)
        return false;
    const QString texte = ligneJSON(l);
    if (texte.isEmpty())
        return false;
    return AjoutLigne::ajouter(*chemin, texte.toUtf8());
}

bool RegistreVoixUsage::campagne(const QProcessEnvironment &env)
{
    return env.contains(QStringLiteral("WX_VOIX_CAMPAGNE")) &&
           !sansBlancs(env.value(QStringLiteral("WX_VOIX_CAMPAGNE"))).isEmpty();
}
