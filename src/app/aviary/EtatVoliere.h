#pragma once

#include "aviary/RechercheVoliere.h"

#include <QObject>
#include <QString>
#include <QVariantList>

class AppState;

// What Escape does to the aviary search: nothing, clear the query, or hide the panel.
enum class ReponseEchapVoliere { rien, effacer, masquer };

namespace RechercheVoliere {
ReponseEchapVoliere echap(bool voliereVisible, const QString &recherche, bool auFocus);
}

// The aviary's search on the cockpit: the applied query, the field's focus and its focus
// requests, and what opening a hit does. One per application state.
class EtatVoliere : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString recherche READ recherche WRITE setRecherche NOTIFY rechercheChanged)
    Q_PROPERTY(bool active READ active NOTIFY rechercheChanged)
    Q_PROPERTY(bool auFocus READ auFocus WRITE setAuFocus NOTIFY auFocusChanged)
    Q_PROPERTY(int demandeFocus READ demandeFocus NOTIFY demandeFocusChanged)

public:
    static EtatVoliere &de(AppState &app);

    const QString &recherche() const { return m_recherche; }
    void setRecherche(const QString &texte);
    bool active() const { return !RechercheVoliere::normaliser(m_recherche).isEmpty(); }
    bool auFocus() const { return m_auFocus; }
    void setAuFocus(bool valeur);
    int demandeFocus() const { return m_demandeFocus; }

    QList<EntreeVoliere> index() const;
    QList<GroupeVoliere> groupes() const;
    void ouvrir(const EntreeVoliere &entree);
    // One step of Escape; true when it acted.
    bool echap();

    // Shows the panel and asks the field for the keyboard.
    Q_INVOKABLE void chercher();
    // The hits for the view: [{nature, enTete, symbole, items: [{id, titre, detail}]}].
    Q_INVOKABLE QVariantList resultats() const;
    Q_INVOKABLE int compte() const;
    Q_INVOKABLE void ouvrirPremier();
    Q_INVOKABLE void ouvrirResultat(const QString &id, const QString &nature);

signals:
    void rechercheChanged();
    void auFocusChanged();
    void demandeFocusChanged();

private:
    explicit EtatVoliere(AppState &app);
    void rejouerRecette(const QString &id, const QString &titre);

    AppState &m_app;
    mutable RechercheVoliere::Pliages m_pliages;
    QString m_recherche;
    bool m_auFocus = false;
    int m_demandeFocus = 0;
};
