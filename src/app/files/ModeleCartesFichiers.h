#pragma once

#include "files/ModeleSurFichiers.h"

#include <QStringList>
#include <QVariantMap>

// The file previews pinned on the canvas, each a card of its own: what they show and what
// their controls do. GUI thread.
class ModeleCartesFichiers : public ModeleSurFichiers {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY change)
    // Each card's agent colour as the palette in force draws it: it follows a theme or zen change.
    Q_PROPERTY(QVariantMap teintes READ teintes NOTIFY teintesChanged)

public:
    explicit ModeleCartesFichiers(QObject *parent = nullptr);

    QStringList ids() const;
    QVariantMap teintes() const;

    // {chemin, nom, agent, teinte, contenu, infobulle, accessible} of one card; empty when gone.
    Q_INVOKABLE QVariantMap carte(const QString &id) const;
    Q_INVOKABLE void fermer(const QString &id);
    Q_INVOKABLE void ouvrir(const QString &id);
    Q_INVOKABLE void copierChemin(const QString &id);

signals:
    void teintesChanged();

protected:
    void suivre(FichiersStore &store) override;
};
