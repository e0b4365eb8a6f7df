#include "shell/SourcesMenu.h"

#include "brains/BrainRouter.h"

#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"

#include "kit/theme/ThemesNommes.h"
#include "shell/Traduction.h"

#include <QProcessEnvironment>
#include <QDir>
#include <QStandardPaths>

QList<SourcesMenu::Theme> SourcesMenuParDefaut::themes() const
{
    QList<Theme> themes;
    for (const ThemeNomme &t : ThemesNommes::tous())
        themes << Theme{t.id, t.nom, t.couleurs.sombre};
    return themes;
}

QSet<QString> SourcesMenuParDefaut::clesPresentes() const
{
    QSet<QString> cles;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &nom : env.keys())
        if (!env.value(nom).isEmpty())
            cles.insert(nom);
    return cles;
}

QString SourcesMenuParDefaut::titreRegistres() const { return L(QStringLiteral("Registre")); }

SourcesMenu::AnnoncesTaches SourcesMenuParDefaut::annoncesTaches() const
{
    return {L(QStringLiteral("Annonces des tâches")), QString(), false};
}

bool SourcesMenuParDefaut::tmuxPresent() const
{
    // Where the terminals would find it: their PATH adds folders the app's own may lack.
    const auto env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), std::nullopt);
    return SessionsLocales::cheminTmux(env).has_value();
}

QList<SourcesMenu::Cerveau> SourcesMenuParDefaut::cerveaux() const
{
    QList<Cerveau> liste;
    for (const BrainPtr &b : BrainRouter::defaultBrains())
        liste.append({b->id(), b->isAvailable()});
    return liste;
}
