#pragma once

#include "files/ModeleSurFichiers.h"

#include <QStringList>
#include <QVariantMap>

// The file previews pinned on the canvas, each a card of its own: what they show and what
// their controls do. GUI thread.
class ModeleCartesFichiers : public ModeleSurFichiers {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY change)

public:
    explicit ModeleCartesFichiers(QObject *parent = nullptr);

    QStringList ids() const;

    // {chemin, nom, agent, teinte, contenu, infobulle, accessible} of one card; empty when gone.
    Q_INVOKABLE QVariantMap carte(const QString &id) const;
    Q_INVOKABLE void fermer(const QString &id);
    Q_INVOKABLE void ouvrir(const QString &id);
    Q_INVOKABLE void copierChemin(const QString &id);

protected:
    void suivre(FichiersStore &store) override;
};
