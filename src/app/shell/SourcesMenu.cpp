#include "shell/SourcesMenu.h"

#include "shell/Traduction.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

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
    return !QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty();
}
