#include "settings/ThemeApplique.h"

#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "integrations/EnvFile.h"
#include "kit/guide/GesteBrevet.h"
#include "kit/theme/ThemesNommes.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "shell/ThemeCockpit.h"

#include <QDir>
#include <QFileInfo>

namespace ThemeApplique {

namespace {
constexpr auto cle = "themeNomme";
}

void appliquerThemeNomme(AppState &app, const QString &nom)
{
    const auto theme = ThemesNommes::resoudre(nom);
    if (!theme) {
        app.say(Lf(QStringLiteral("Je ne connais pas de thème %@. Je connais %@."), nom, nomsLisibles()));
        return;
    }
    if (Palette::theme() == ThemeCouleurs::epopee())
        ThemeCockpit::setTheme(app, false);
    poserCouleursTheme(app, theme->couleurs);
    const QString fond = QDir(dossierFonds()).filePath(theme->fond);
    if (!theme->fond.isEmpty() && QFileInfo(fond).isFile())
        app.apparence().setWallpaperURL(QUrl::fromLocalFile(fond));
    else
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Fond introuvable : %@"), theme->fond));
    UserDefaults::ouvrir()->setValue(QLatin1String(cle), theme->id);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Thème %@"), theme->nom));
    app.showToast(Lf(QStringLiteral("Thème — %@"), theme->nom));
    if (const auto &observer = app.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::plumageChange);
    app.say(Lf(QStringLiteral("Thème %@."), theme->nom));
}

void poserCouleursTheme(AppState &app, const ThemeCouleurs &couleurs)
{
    Palette::setTheme(couleurs);
    ApparenceCockpit &a = app.apparence();
    a.setThemeSombreActif(couleurs.sombre);
    a.setThemeTic(a.themeTic() == 0 ? 0.000001 : 0);
    BusWx::instance().poster(QString(NomsWx::wxThemeCouleurs));
}

QString dossierFonds() { return EnvFile::dossierTravail() + QStringLiteral("/Wallpapers"); }

std::optional<ThemeNomme> themeNommeCourant()
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(cle));
    if (!v.isValid())
        return std::nullopt;
    const QString id = v.toString();
    for (const ThemeNomme &t : ThemesNommes::tous())
        if (t.id == id)
            return t;
    return std::nullopt;
}

QString nomsLisibles()
{
    QStringList noms;
    for (const ThemeNomme &t : ThemesNommes::tous())
        noms << t.nom;
    if (noms.size() < 2)
        return noms.join(QString());
    const QString dernier = noms.takeLast();
    return noms.join(QStringLiteral(", ")) + u' ' + L(QStringLiteral("et")) + u' ' + dernier;
}

} // namespace ThemeApplique
