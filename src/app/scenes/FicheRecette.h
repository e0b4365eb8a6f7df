#pragma once

#include "scenes/LignesRecette.h"
#include "scenes/RecetteScene.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class AppState;

// The recipe editor: a photograph of the active scene's windows, reviewed row by row (agent
// tool, folder, document path, rows dropped), named and saved. One for the whole application;
// it keeps nothing but the name and the rows, never on disk. GUI thread only.
class FicheRecette : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY nomChanged)
    // One row per window: titre, nature, symbole, agent, dossier, chemin, place.
    Q_PROPERTY(QAbstractItemModel *lignes READ lignes CONSTANT)
    Q_PROPERTY(int nombre READ nombre NOTIFY apercuChanged)
    // {id, titre} of every catalogue tool, in catalogue order.
    Q_PROPERTY(QVariantList agents READ agents CONSTANT)
public:
    static FicheRecette &partage();

    bool visible() const { return m_visible; }
    const QString &nom() const { return m_nom; }
    void setNom(const QString &nom);
    const QList<FenetreRecette> &apercu() const { return m_lignes.fenetres(); }
    LignesRecette *lignes() { return &m_lignes; }
    int nombre() const { return int(apercu().size()); }
    QVariantList agents() const;

    // Photographs the active scene, offers its name, shows the editor.
    void ouvrir(AppState &app);

    // Row edits; an index that no longer exists does nothing.
    Q_INVOKABLE void choisirAgent(int i, const QString &idCli);
    Q_INVOKABLE void ecrireDossier(int i, const QString &texte);
    Q_INVOKABLE void ecrireChemin(int i, const QString &texte);
    Q_INVOKABLE void retirer(int i);
    // Saves through the cockpit; closes only when the recipe was stored.
    Q_INVOKABLE void enregistrer();
    Q_INVOKABLE void fermer();

    // A row's place: "place auto" without both position and size, else "x, y · w×h".
    static QString place(const FenetreRecette &fenetre);
    // What the agent menu shows: the tool's title, the raw id, or "choisir".
    static QString agentLu(const FenetreRecette &fenetre);

signals:
    void visibleChanged();
    void nomChanged();
    void apercuChanged();

private:
    FicheRecette() = default;
    void setVisible(bool valeur);

    QPointer<AppState> m_app;
    bool m_visible = false;
    QString m_nom;
    LignesRecette m_lignes;
};
