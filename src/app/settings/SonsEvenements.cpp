#include "settings/SonsEvenements.h"

#include "platform/UserDefaults.h"
#include "shell/ContexteLancement.h"
#include "shell/Traduction.h"
#include "terminals/LecteurSons.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

namespace SonsEvenements {

namespace {

bool estNombre(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// One player for the whole application, made on the first sound and owned by it.
LecteurSons *lecteurApplication()
{
    static QPointer<LecteurSons> lecteur;
    if (!lecteur && QCoreApplication::instance())
        lecteur = new LecteurSons(QCoreApplication::instance());
    return lecteur.data();
}

} // namespace

QString toRaw(Canal c)
{
    switch (c) {
    case Canal::conversation: return QStringLiteral("conversation");
    case Canal::reponses: return QStringLiteral("reponses");
    case Canal::alertes: break;
    }
    return QStringLiteral("alertes");
}

std::optional<Canal> canalFromRaw(const QString &raw)
{
    for (Canal c : {Canal::conversation, Canal::reponses, Canal::alertes})
        if (toRaw(c) == raw)
            return c;
    return std::nullopt;
}

QString toRaw(Evenement e)
{
    switch (e) {
    case Evenement::attention: return QStringLiteral("attention");
    case Evenement::fin: return QStringLiteral("fin");
    case Evenement::echec: break;
    }
    return QStringLiteral("echec");
}

std::optional<Evenement> evenementFromRaw(const QString &raw)
{
    for (Evenement e : tous())
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

QList<Evenement> tous()
{
    return {Evenement::attention, Evenement::fin, Evenement::echec};
}

QString titre(Evenement e)
{
    switch (e) {
    case Evenement::attention: return L(QStringLiteral("Un agent vous attend"));
    case Evenement::fin: return L(QStringLiteral("Session terminée"));
    case Evenement::echec: break;
    }
    return L(QStringLiteral("Session en échec"));
}

SonsSysteme::Son son(Evenement e)
{
    switch (e) {
    case Evenement::attention: return SonsSysteme::Son::tink;
    case Evenement::fin: return SonsSysteme::Son::glass;
    case Evenement::echec: break;
    }
    return SonsSysteme::Son::basso;
}

float lireNiveau(const QSettings &reglages, const QString &cle, float defaut)
{
    const QVariant v = reglages.value(cle);
    if (!estNombre(v))
        return defaut;
    const double n = v.toDouble();
    return n >= 0 && n <= 1 ? static_cast<float>(n) : defaut;
}

float volumeMaster(const QSettings &reglages)
{
    return lireNiveau(reglages, QLatin1String(cleMaster), 1.0f);
}

float volumeConversation(const QSettings &reglages)
{
    return lireNiveau(reglages, QLatin1String(cleConversation), 1.0f);
}

float volumeReponses(const QSettings &reglages)
{
    // A number under the newer key decides alone, even out of range.
    if (estNombre(reglages.value(QLatin1String(cleReponses))))
        return lireNiveau(reglages, QLatin1String(cleReponses), 1.0f);
    return lireNiveau(reglages, QLatin1String(cleVoix), 1.0f);
}

float volume(const QSettings &reglages)
{
    return lireNiveau(reglages, QLatin1String(cleEvenements), 0.6f);
}

float volume(const QSettings &reglages, Canal canal)
{
    switch (canal) {
    case Canal::conversation: return volumeConversation(reglages) * volumeMaster(reglages);
    case Canal::reponses: return volumeReponses(reglages) * volumeMaster(reglages);
    case Canal::alertes: break;
    }
    return volume(reglages) * volumeMaster(reglages);
}

bool actifs(const QSettings &reglages)
{
    const QVariant v = reglages.value(QLatin1String(cleActifs));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

float volumeMaster() { return volumeMaster(*UserDefaults::ouvrir()); }
float volumeConversation() { return volumeConversation(*UserDefaults::ouvrir()); }
float volumeReponses() { return volumeReponses(*UserDefaults::ouvrir()); }
float volume() { return volume(*UserDefaults::ouvrir()); }
float volume(Canal canal) { return volume(*UserDefaults::ouvrir(), canal); }
bool actifs() { return actifs(*UserDefaults::ouvrir()); }

void jouerSelon(Evenement e, bool force, const QSettings &reglages, bool sousTests, const Joueur &joueur)
{
    if (sousTests)
        return;
    if (!force && !actifs(reglages))
        return;
    if (joueur)
        joueur(son(e), volume(reglages, Canal::alertes));
}

void jouer(Evenement e, bool force, const Joueur &joueur)
{
    Joueur j = joueur;
    if (!j)
        j = [](SonsSysteme::Son s, float niveau) {
            if (LecteurSons *lecteur = lecteurApplication())
                lecteur->jouer(s, niveau);
        };
    jouerSelon(e, force, *UserDefaults::ouvrir(), ContexteLancement::runningUnderTests(), j);
}

} // namespace SonsEvenements
