#include "background/VeilleuseLogique.h"

#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QVariant>

#include <limits>

namespace VeilleusesSeuils {

VeilleuseSeuil depuisMinutes(std::optional<qint64> minutes)
{
    if (!minutes)
        return VeilleuseSeuil::vingtMinutes;
    switch (*minutes) {
    case 0: return VeilleuseSeuil::jamais;
    case 60: return VeilleuseSeuil::uneHeure;
    case 120: return VeilleuseSeuil::deuxHeures;
    default: return VeilleuseSeuil::vingtMinutes;
    }
}

VeilleuseSeuil courant()
{
    const QVariant v = UserDefaults::valeur(QStringLiteral("veilleuseSeuilMinutes"));
    if (!v.isValid())
        return VeilleuseSeuil::vingtMinutes;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return depuisMinutes(ok ? std::optional(n) : std::optional<qint64>(-1));
}

double secondes(VeilleuseSeuil seuil)
{
    if (seuil == VeilleuseSeuil::jamais)
        return std::numeric_limits<double>::max();
    return 60.0 * int(seuil);
}

QString libelle(VeilleuseSeuil seuil)
{
    switch (seuil) {
    case VeilleuseSeuil::vingtMinutes: return L(QStringLiteral("20 minutes"));
    case VeilleuseSeuil::uneHeure: return L(QStringLiteral("1 heure"));
    case VeilleuseSeuil::deuxHeures: return L(QStringLiteral("2 heures"));
    case VeilleuseSeuil::jamais: return L(QStringLiteral("Jamais (à la demande)"));
    }
    return {};
}

} // namespace VeilleusesSeuils

namespace VeilleuseTuning {

bool fastTest()
{
    static const bool rapide = qEnvironmentVariable("WX_VEILLEUSE_FAST") == u"1";
    return rapide;
}

} // namespace VeilleuseTuning

namespace VeilleuseCommande {

namespace {

QString rogner(QString t)
{
    const auto aRogner = [](QChar c) {
        return c == u' ' || c == u'.' || c == u'!' || c == u'?' || c == QChar(0x2026);
    };
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && aRogner(t[debut]))
        ++debut;
    while (fin > debut && aRogner(t[fin - 1]))
        --fin;
    return t.mid(debut, fin - debut);
}

} // namespace

std::optional<VeilleuseCommand> detect(const QString &texte)
{
    return detectPlie(Pliage::plier(texte));
}

std::optional<VeilleuseCommand> detectPlie(const QString &plie)
{
    const QString t = rogner(plie);
    static const QStringList eveil{"reste eveille", "ne dors pas", "reste au poste", "stay awake"};
    for (const QString &e : eveil)
        if (t.contains(e))
            return VeilleuseCommand::resteEveille;
    if (t.contains(u"veilleuse"))
        return VeilleuseCommand::veille;
    static const QStringList exactes{"veille",           "bonne nuit",  "chasse de nuit",
                                     "mets-toi en veille", "go to sleep", "night watch"};
    if (exactes.contains(t))
        return VeilleuseCommand::veille;
    return std::nullopt;
}

bool isNightReportQuery(const QString &texte)
{
    return isNightReportQueryPlie(Pliage::plier(texte));
}

bool isNightReportQueryPlie(const QString &t)
{
    if (!t.contains(u"nuit"))
        return false;
    static const QStringList mots{"raconte", "resume", "bilan", "tell me about", "recap"};
    return std::any_of(mots.begin(), mots.end(), [&](const QString &m) { return t.contains(m); });
}

} // namespace VeilleuseCommande

namespace VeilleuseLogic {

bool decide(double idleSeconds, double voiceIdleSeconds, VeilleuseOverride override, double threshold)
{
    switch (override) {
    case VeilleuseOverride::jamais: return false;
    case VeilleuseOverride::force: return true;
    case VeilleuseOverride::aucun: break;
    }
    return threshold <= std::min(idleSeconds, voiceIdleSeconds);
}

double seuilParDefaut()
{
    return VeilleuseTuning::fastTest() ? 60.0 : VeilleusesSeuils::secondes(VeilleusesSeuils::courant());
}

} // namespace VeilleuseLogic
