#include "focus/OperationsAmbiance.h"

#include "focus/FocusCard.h"
#include "kit/guide/EtatAvantAmbiance.h"
#include "platform/UserDefaults.h"
#include "scenes/CommandesFocus.h"
#include "scenes/LayoutStore.h"
#include "scenes/TuilesStore.h"
#include "settings/ThemeApplique.h"
#include "shell/ThemeCockpit.h"
#include "state/ApparenceCockpit.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/ObservateurAnnonces.h"
#include "windows/OperationsFenetres.h"
#include "windows/PlanFenetres.h"

#include <QJsonDocument>

namespace {

const QString cleCourante = QStringLiteral("ambianceCourante");
const QString cleAvant = QStringLiteral("ambianceAvant");
const QString cleTon = QStringLiteral("realtimeTon");
const QString cleAnnonces = QStringLiteral("annoncesTaches");
const QString cleAnciennesAnnonces = QStringLiteral("calloutsConversation");
const QString tonSobre = QStringLiteral("sobre");

QString cleMusique(const Ambiance &a) { return QStringLiteral("ambiance.musique.") + a.id; }

std::optional<QString> planCourant(AppState &app)
{
    const LayoutStore &geo = app.geo();
    for (const SceneWorkspace &s : geo.scenes())
        if (s.id == geo.sceneActive())
            return toRaw(s.plan);
    return std::nullopt;
}

void poserAnnonces(QSettings &reglages, bool valeur)
{
    reglages.setValue(cleAnnonces, valeur);
    reglages.remove(cleAnciennesAnnonces);
}

void appliquerPlan(AppState &app, const std::optional<QString> &brut)
{
    if (!brut)
        return;
    if (const auto plan = planFenetresFromRaw(*brut))
        OperationsFenetres::appliquerPlan(app, *plan);
}

} // namespace

namespace OperationsAmbiance {

std::optional<Ambiance> ambianceCourante()
{
    const QString id = UserDefaults::ouvrir()->value(cleCourante).toString();
    if (id.isEmpty())
        return std::nullopt;
    return Ambiance::parId(id);
}

void appliquerAmbiance(AppState &app, const Ambiance &a)
{
    {
        const auto reglages = UserDefaults::ouvrir();
        // Only the first ambiance of a chain records what was there before.
        if (!ambianceCourante()) {
            const auto theme = ThemeApplique::themeNommeCourant();
            const QVariant ton = reglages->value(cleTon);
            const auto avant = EtatAvantAmbiance::capturer(
                a, theme ? std::optional(theme->id) : std::nullopt, planCourant(app),
                ton.isValid() ? std::optional(ton.toString()) : std::nullopt, ReglageAnnoncesTaches::actif(),
                app.apparence().themeRPG());
            reglages->setValue(cleAvant,
                               QString::fromUtf8(QJsonDocument(avant.versJSON()).toJson(QJsonDocument::Compact)));
        }
        reglages->setValue(cleCourante, a.id);
    }
    if (a.theme)
        ThemeApplique::appliquerThemeNomme(app, *a.theme);
    appliquerPlan(app, a.plan);
    {
        const auto reglages = UserDefaults::ouvrir();
        if (a.ton)
            reglages->setValue(cleTon, *a.ton);
        if (a.annonces)
            poserAnnonces(*reglages, *a.annonces);
    }
    if (a.musique) {
        TuilesStore &t = app.tuiles();
        const OrdreMusiqueAmbiance &ordre = *a.musique;
        if (t.focusVisible()) {
            if (std::holds_alternative<OrdreMusiqueAmbiance::Couper>(ordre.cas))
                CommandesFocus::commandeMusique(app, {CommandeMusique::Pause{}});
            else
                CommandesFocus::commandeMusique(app, {CommandeMusique::Volume{*ordre.volumeVoulu()}});
        } else if (const auto q = MusiqueAmbianceReglage::quete(a, MusiqueAmbianceReglage::surcharge(a))) {
            t.volumeMusiqueALOuverture = ordre.volumeVoulu();
            if (const auto c = FocusCard::cible(*q))
                CommandesFocus::playYouTube(app, *c);
            else
                CommandesFocus::searchYouTube(app, *q);
        }
    }
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Ambiance %@"), PhrasesAmbiance::titre(a)));
    const QString phrase = PhrasesAmbiance::posee(a);
    app.showToast(phrase);
    app.say(phrase);
}

bool quitterAmbiance(AppState &app)
{
    const auto a = ambianceCourante();
    if (!a) {
        app.say(L(QStringLiteral("Aucune ambiance en cours.")));
        return false;
    }
    std::optional<EtatAvantAmbiance> avant;
    {
        const auto reglages = UserDefaults::ouvrir();
        if (reglages->contains(cleAvant)) {
            const QByteArray octets = reglages->value(cleAvant).toString().toUtf8();
            QJsonParseError erreur;
            const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
            avant = erreur.error == QJsonParseError::NoError ? EtatAvantAmbiance::depuisJSON(doc.object())
                                                             : std::nullopt;
            if (!doc.isObject())
                avant.reset();
            if (!avant)
                app.addHistory(QStringLiteral("✕"),
                               L(QStringLiteral("Les réglages d'avant l'ambiance étaient illisibles : rien n'est remis.")));
        }
    }
    if (avant && avant->theme)
        ThemeApplique::appliquerThemeNomme(app, *avant->theme);
    // The ambiance's theme had switched the epic theme off: it comes back over the named theme
    // it stood on, as it was.
    if (avant && avant->epopee.value_or(false))
        ThemeCockpit::setTheme(app, true);
    if (avant)
        appliquerPlan(app, avant->plan);
    {
        const auto reglages = UserDefaults::ouvrir();
        if (avant && avant->ton)
            reglages->setValue(cleTon, *avant->ton);
        else if (a->ton)
            reglages->setValue(cleTon, tonSobre);
        if (avant && avant->annonces)
            poserAnnonces(*reglages, *avant->annonces);
        reglages->remove(cleCourante);
        reglages->remove(cleAvant);
    }
    app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Ambiance quittée")));
    const QString phrase = PhrasesAmbiance::quittee(*a, a->musique.has_value());
    app.showToast(phrase);
    app.say(phrase);
    return true;
}

bool epinglerMusiqueALAmbiance(AppState &app)
{
    const auto a = ambianceCourante();
    if (!a) {
        app.say(L(QStringLiteral("Aucune ambiance en cours — posez-en une, puis réessayez.")));
        return false;
    }
    const auto &musique = app.tuiles().musiqueEnCours;
    if (!musique || musique->trimmed().isEmpty()) {
        app.say(L(QStringLiteral("Rien ne joue — lancez une musique, puis réessayez.")));
        return false;
    }
    MusiqueAmbianceReglage::poser(*musique, *a);
    app.addHistory(QStringLiteral("✓"),
                   Lf(QStringLiteral("Musique de l'ambiance %@"), PhrasesAmbiance::titre(*a)));
    const QString phrase = Lf(QStringLiteral("C'est noté : cette musique repartira avec l'ambiance %@."),
                              PhrasesAmbiance::titre(*a));
    app.showToast(phrase);
    app.say(phrase);
    return true;
}

} // namespace OperationsAmbiance

namespace MusiqueAmbianceReglage {

std::optional<QString> surcharge(const Ambiance &a)
{
    const QString texte = UserDefaults::ouvrir()->value(cleMusique(a)).toString().trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

std::optional<QString> quete(const Ambiance &a, const std::optional<QString> &s)
{
    if (s && !s->trimmed().isEmpty())
        return s->trimmed();
    if (a.musique)
        if (const auto *l = std::get_if<OrdreMusiqueAmbiance::Lancer>(&a.musique->cas))
            return l->quete;
    return std::nullopt;
}

void poser(const std::optional<QString> &texte, const Ambiance &a)
{
    const QString t = texte.value_or(QString()).trimmed();
    const auto reglages = UserDefaults::ouvrir();
    if (t.isEmpty())
        reglages->remove(cleMusique(a));
    else
        reglages->setValue(cleMusique(a), t);
}

QString origine(const Ambiance &a, const std::optional<QString> &s)
{
    if (s && !s->isEmpty())
        return L(QStringLiteral("Votre choix."));
    if (a.musique)
        if (const auto *l = std::get_if<OrdreMusiqueAmbiance::Lancer>(&a.musique->cas))
            return Lf(QStringLiteral("Défaut : %@"), l->quete);
    return L(QStringLiteral("Cette ambiance ne lance pas de musique."));
}

} // namespace MusiqueAmbianceReglage

namespace PhrasesAmbiance {

QString titre(const Ambiance &a)
{
    return L(a.titre);
}

QString detail(const Ambiance &a)
{
    return L(a.detail);
}

QString eteint(const Ambiance &a)
{
    QStringList items;
    for (const QString &e : a.eteint)
        items.append(L(e));
    return items.join(L(QStringLiteral(" et ")));
}

QString posee(const Ambiance &a)
{
    QString phrase = Lf(QStringLiteral("Ambiance %@."), titre(a));
    if (!a.eteint.isEmpty())
        phrase += u' ' + Lf(QStringLiteral("Je coupe %@."), eteint(a));
    if (a.ton && *a.ton != tonSobre)
        phrase += u' ' + L(QStringLiteral("Le registre prendra à la prochaine session vocale."));
    return phrase;
}

QString quittee(const Ambiance &a, bool musiqueTouchee)
{
    QString phrase = Lf(QStringLiteral("Fin de l'ambiance %@."), titre(a));
    if (musiqueTouchee)
        phrase += u' ' + L(QStringLiteral("La musique reste où elle est."));
    return phrase;
}

} // namespace PhrasesAmbiance
