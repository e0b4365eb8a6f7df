#include "voicecost/PrixRealtime.h"

#include "kit/voice/RealtimeProvider.h"
#include "voicecost/MetriquesVoix.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString sansBlancs(const QString &t)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && (t[debut] == u' ' || t[debut] == u'\t'))
        ++debut;
    while (fin > debut && (t[fin - 1] == u' ' || t[fin - 1] == u'\t'))
        --fin;
    return t.mid(debut, fin - debut);
}

// A JSON number, or a string that is wholly a decimal number; else the fallback.
double nombre(const QJsonValue &v, double repli)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return nombreDecimal(v.toString()).value_or(repli);
    return repli;
}

QString titreDe(const QString &fournisseur)
{
    const auto p = RealtimeProvider::parId(fournisseur);
    return p ? p->titre : fournisseur;
}

} // namespace

std::optional<double> nombreDecimal(const QString &texte)
{
    static const QRegularExpression forme(QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = texte.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

PrixRealtime PrixRealtime::pour(const QString &fournisseur, const QProcessEnvironment &env)
{
    PrixRealtime p;
    p.fournisseur = fournisseur;
    if (fournisseur == u"openai")
        p = {fournisseur, 0.6, 0.06, 2.4, 10.0, 0.3, 20.0, std::nullopt};
    else if (fournisseur == u"openai-2.1")
        p = {fournisseur, 4.0, 0.4, 24.0, 32.0, 0.4, 64.0, std::nullopt};
    else if (fournisseur == u"openai-live")
        p = {fournisseur, 4.0, 0.4, 24.0, 0.0, 0.0, 0.0, 0.05};
    else if (fournisseur == u"grok")
        p = {fournisseur, 2.0, 0.5, 6.0, 2.0, 0.5, 6.0, 0.08};
    if (env.contains(QStringLiteral("WX_VOIX_PRIX"))) {
        const QString brut = env.value(QStringLiteral("WX_VOIX_PRIX"));
        if (!sansBlancs(brut).isEmpty())
            return surcharge(p, brut);
    }
    return p;
}

PrixRealtime PrixRealtime::surcharge(const PrixRealtime &prix, const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return prix;
    const QJsonValue membre = doc.object().value(prix.fournisseur);
    if (!membre.isObject())
        return prix;
    const QJsonObject o = membre.toObject();
    PrixRealtime p = prix;
    if (o.contains(QStringLiteral("usd_minute"))) {
        const double m = nombre(o.value(QStringLiteral("usd_minute")), prix.usdParMinute.value_or(0));
        p.usdParMinute = m > 0 ? std::optional<double>(m) : std::nullopt;
    }
    const struct {
        const char *cle;
        double PrixRealtime::*champ;
    } champs[] = {{"texte_in", &PrixRealtime::texteEntree},     {"texte_in_cache", &PrixRealtime::texteEntreeCache},
                  {"texte_out", &PrixRealtime::texteSortie},    {"audio_in", &PrixRealtime::audioEntree},
                  {"audio_in_cache", &PrixRealtime::audioEntreeCache}, {"audio_out", &PrixRealtime::audioSortie}};
    for (const auto &c : champs)
        p.*c.champ = nombre(o.value(QLatin1StringView(c.cle)), p.*c.champ);
    return p;
}

double CoutTourVoix::usd(const UsageTourVoix &u, const PrixRealtime &prix)
{
    if (prix.usdParMinute)
        return 0;
    const auto pos = [](qint64 n) { return double(std::max<qint64>(n, 0)); };
    const double texteIn = pos(u.texteEntree), audioIn = pos(u.audioEntree);
    const double cacheTexte = std::max(0.0, std::min(double(u.cacheTexte), texteIn));
    const double cacheAudio = std::max(0.0, std::min(double(u.cacheAudio), audioIn));
    return (texteIn - cacheTexte) / 1e6 * prix.texteEntree + cacheTexte / 1e6 * prix.texteEntreeCache +
           (audioIn - cacheAudio) / 1e6 * prix.audioEntree + cacheAudio / 1e6 * prix.audioEntreeCache +
           pos(u.texteSortie) / 1e6 * prix.texteSortie + pos(u.audioSortie) / 1e6 * prix.audioSortie;
}

double BudgetVoix::plafond(const QProcessEnvironment &env)
{
    const QString t = sansBlancs(env.value(QStringLiteral("WX_VOIX_BUDGET"))).replace(u',', u'.');
    return nombreDecimal(t).value_or(5.0);
}

QString BudgetVoix::messageRefus(const QString &fournisseur, double cumul, double plafond)
{
    return QStringLiteral("Budget voix atteint pour %1 — %2 $ dépensés sur %3 $. Session refusée "
                          "(WX_VOIX_BUDGET pour changer).")
        .arg(titreDe(fournisseur), QString::number(std::max(cumul, 0.0), 'f', 2), QString::number(plafond, 'f', 2));
}

QString BudgetVoix::messageParle(const QString &fournisseur)
{
    return QStringLiteral("Budget voix atteint pour ") + titreDe(fournisseur) + u'.';
}
