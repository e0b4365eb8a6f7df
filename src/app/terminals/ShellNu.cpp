#include "terminals/ShellNu.h"

#include "kit/agents/AgentCLI.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace ShellNu {

const AgentCLI &cli()
{
    static const AgentCLI shell{.id = QStringLiteral("shell"),
                                .titre = QStringLiteral("Shell"),
                                .editeur = QStringLiteral("Système"),
                                .cheminsBinaires = {},
                                .arguments = {},
                                .symbole = QStringLiteral("terminal"),
                                .teinte = TeinteLanceur::accent,
                                .alias = {QStringLiteral("shell")},
                                .prefixeSession = QStringLiteral("Shell")};
    return shell;
}

QString chemin(const QMap<QString, QString> &env)
{
    const QString shell = Pliage::rognerEspaces(env.value(QStringLiteral("SHELL")));
    if (!shell.isEmpty())
        return shell;
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell)
        return QString::fromLocal8Bit(pw->pw_shell);
    return QStringLiteral("/bin/bash");
}

ConfigTerminal configuration(const QString &dossier, const QMap<QString, QString> &env, const QString &home)
{
    return {.binaire = chemin(env),
            .arguments = {QStringLiteral("-l")},
            .cwd = dossier,
            .env = EnvTerminal::curer(env, home, dossier)};
}

std::optional<QString> ouvrir(TerminauxStore &store, const QString &raison, const Scene &scene,
                              const Ouvreur &ouvrirTerminal)
{
    const QString dossier = scene.dossier.value_or(store.dernierDossier());
    ServicesTerminaux *services = store.services();
    if (scene.hote && services)
        services->afficherToast(Lf(QStringLiteral("Terminal local — la scène tourne sur %@."), *scene.hote));
    const ConfigTerminal config =
        configuration(dossier, EnvTerminal::environnementProcessus(), QDir::homePath());
    const auto id = ouvrirTerminal ? ouvrirTerminal(cli(), config, raison) : std::nullopt;
    if (id && services)
        services->ajouterHistorique(QStringLiteral("✓"),
                                    Lf(QStringLiteral("Terminal — %@"), QFileInfo(dossier).fileName()));
    return id;
}

} // namespace ShellNu
