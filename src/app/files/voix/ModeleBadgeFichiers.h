#pragma once

#include "files/ModeleSurFichiers.h"

#include <QString>

// The line badge of one agent: on its terminal's header, or on its row of the aviary, where
// it never shows the folder mark. A click opens the Files window locked on that agent.
class ModeleBadgeFichiers : public ModeleSurFichiers {
    Q_OBJECT
    Q_PROPERTY(QString agent READ agent WRITE setAgent NOTIFY change)
    // The header's window state ("travaille", "besoinDeVous", "idle"): each change sweeps again.
    Q_PROPERTY(QString etat READ etat WRITE setEtat NOTIFY change)
    Q_PROPERTY(bool voliere READ voliere WRITE setVoliere NOTIFY change)
    Q_PROPERTY(bool visible READ visible NOTIFY change)
    Q_PROPERTY(QString texte READ texte NOTIFY change)
    Q_PROPERTY(bool deDossier READ deDossier NOTIFY change)
    Q_PROPERTY(QString aide READ aide NOTIFY change)
    Q_PROPERTY(QString accessible READ accessible NOTIFY change)

public:
    explicit ModeleBadgeFichiers(QObject *parent = nullptr);

    QString agent() const { return m_agent; }
    void setAgent(const QString &agent);
    QString etat() const { return m_etat; }
    void setEtat(const QString &etat);
    bool voliere() const { return m_voliere; }
    void setVoliere(bool voliere);

    bool visible() const;
    QString texte() const;
    bool deDossier() const;
    QString aide() const;
    QString accessible() const;

    // The view came on screen: the totals are swept again (the header also records its state).
    Q_INVOKABLE void apparaitre();
    Q_INVOKABLE void cliquer();

protected:
    void suivre(FichiersStore &store) override;

private:
    QString m_agent;
    QString m_etat;
    bool m_voliere = false;
};
