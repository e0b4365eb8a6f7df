#pragma once

#include "files/ModeleSurFichiers.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// What the Files window's front face shows under its header: the agent selector and its lock,
// the headline, the tabs, the tree column's lines and the selected file's preview; and what
// its controls do. GUI thread.
class ModeleRectoFichiers : public ModeleSurFichiers {
    Q_OBJECT
    Q_PROPERTY(QString agentNom READ agentNom NOTIFY change)
    Q_PROPERTY(QString agentSymbole READ agentSymbole NOTIFY change)
    // The agent's accent as the palette in force draws it: it follows a theme or zen change.
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(bool verrouille READ verrouille NOTIFY change)
    Q_PROPERTY(QVariantList agents READ agents NOTIFY change)
    Q_PROPERTY(QString chapeau READ chapeau NOTIFY change)
    Q_PROPERTY(QVariantList onglets READ onglets NOTIFY change)
    Q_PROPERTY(QVariantList rangees READ rangees NOTIFY change)
    Q_PROPERTY(bool inspecteur READ inspecteur NOTIFY change)
    Q_PROPERTY(QString selection READ selection NOTIFY change)
    Q_PROPERTY(QVariant contenu READ contenu NOTIFY change)

public:
    explicit ModeleRectoFichiers(QObject *parent = nullptr);

    QString agentNom() const;
    QString agentSymbole() const;
    QColor accent() const;
    bool verrouille() const;
    // {id, nom, symbole} of each agent the selector offers.
    QVariantList agents() const;
    QString chapeau() const;
    // {cle, libelle, aide, choisi} of each tab offered.
    QVariantList onglets() const;
    // {genre, texte, aide, compte, chemin, dossier, deplie, profondeur, choisi, glyphe, teinte,
    // oeil, explication, marques} of each line of the tree column.
    QVariantList rangees() const;
    // The preview is unfolded and a file is selected.
    bool inspecteur() const;
    QString selection() const;
    QVariant contenu() const;

    // The tree column's width in a window of that width: stacked under 560, else beside.
    Q_INVOKABLE static double largeurArbre(double largeurFenetre);

    Q_INVOKABLE void choisirAgent(const QString &id);
    Q_INVOKABLE void suivreLeRegard();
    Q_INVOKABLE void basculerVerrou();
    Q_INVOKABLE void choisirOnglet(const QString &cle);
    Q_INVOKABLE void toucher(const QString &chemin, bool dossier);
    Q_INVOKABLE void epingler();
    Q_INVOKABLE void ouvrir();
    Q_INVOKABLE void copierChemin();

signals:
    void accentChanged();
    // The selected file's preview was read again, the file having changed on disk.
    void apercuRecharge();

protected:
    void suivre(FichiersStore &store) override;

private:
    // The selection whose preview was shown last.
    std::optional<QString> m_cheminApercu;
};
