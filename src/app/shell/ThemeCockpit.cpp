#include "shell/ThemeCockpit.h"

#include "cards/Palette.h"
#include "platform/UserDefaults.h"
#include "settings/ThemeApplique.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace ThemeCockpit {

namespace {

const QString cleRPG = QStringLiteral("themeRPG");
const QString cleAvantRPG = QStringLiteral("preRPGWallpaper");

QString cheminFond(const ApparenceCockpit &a)
{
    return a.wallpaperURL() ? QFileInfo(a.wallpaperURL()->toLocalFile()).absoluteFilePath() : QString();
}

} // namespace

QString fondEpopee() { return QDir(ThemeApplique::dossierFonds()).filePath(QStringLiteral("epopee.png")); }

void setTheme(AppState &app, bool rpg)
{
    ApparenceCockpit &a = app.apparence();
    if (rpg) {
        ThemeApplique::poserCouleursTheme(app, ThemeCouleurs::epopee());
    } else {
        const auto nomme = ThemeApplique::themeNommeCourant();
        ThemeApplique::poserCouleursTheme(app, nomme ? nomme->couleurs : ThemeCouleurs::nuit());
    }
    a.setThemeRPG(rpg);
    UserDefaults::ouvrir()->setValue(cleRPG, rpg);

    const QString fond = QFileInfo(fondEpopee()).absoluteFilePath();
    if (rpg) {
        if (QFileInfo(fond).isFile() && cheminFond(a) != fond) {
            UserDefaults::ouvrir()->setValue(cleAvantRPG, cheminFond(a));
            a.setWallpaperURL(QUrl::fromLocalFile(fond));
        }
        app.showToast(L(QStringLiteral("Thème Épopée — bonne chasse ⚔️")));
    } else {
        if (cheminFond(a) == fond) {
            // A file removed meanwhile is no wallpaper, as at start-up.
            const QString avant = UserDefaults::ouvrir()->value(cleAvantRPG).toString();
            const bool la = !avant.isEmpty() && QFileInfo(avant).isFile();
            a.setWallpaperURL(la ? std::optional(QUrl::fromLocalFile(avant)) : std::nullopt);
        }
        app.showToast(L(QStringLiteral("Thème Nuit électrique")));
    }
}

void traiterDemande(AppState &app, const QVariant &objet)
{
    const QString texte = objet.typeId() == QMetaType::QString ? objet.toString() : QStringLiteral("nuit");
    static const QString prefixe = QStringLiteral("nomme:");
    if (texte.startsWith(prefixe)) {
        ThemeApplique::appliquerThemeNomme(app, texte.mid(prefixe.size()));
    } else if (texte == QStringLiteral("nuit")) {
        UserDefaults::ouvrir()->remove(QStringLiteral("themeNomme"));
        setTheme(app, false);
    } else {
        setTheme(app, texte == QStringLiteral("rpg"));
    }
}

void restoreTheme(AppState &app)
{
    ApparenceCockpit &a = app.apparence();
    const bool rpg = UserDefaults::ouvrir()->value(cleRPG, false).toBool();
    if (rpg) {
        Palette::setTheme(ThemeCouleurs::epopee());
        a.setThemeSombreActif(true);
    }
    a.setThemeRPG(rpg);
    if (!rpg)
        if (const auto nomme = ThemeApplique::themeNommeCourant())
            ThemeApplique::poserCouleursTheme(app, nomme->couleurs);

    // Handled on a later turn: the poster (a menu, a palette row) has returned by then.
    QPointer<AppState> garde(&app);
    BusWx::observer(NomsWx::wxSetTheme, &app, [garde](const QVariant &objet) {
        QMetaObject::invokeMethod(
            garde.data(),
            [garde, objet] {
                if (garde)
                    traiterDemande(*garde, objet);
            },
            Qt::QueuedConnection);
    });
}

} // namespace ThemeCockpit
