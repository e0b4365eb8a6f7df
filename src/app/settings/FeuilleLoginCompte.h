#pragma once

#include "headless/Comptes.h"
#include "terminals/ConfigTerminal.h"

#include <QObject>
#include <QPointer>

#include <optional>

class AdaptateurEmulateur;
class QTimer;

// The sheet that adds one account of an agent tool: a name, a configuration folder of its own,
// the tool itself on a pty in the sheet with its configuration variable pointing there, and
// the login noticed by the file the tool writes (or confirmed by the user). The tool's own
// account and its usual configuration are never touched.
class FeuilleLoginCompte : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString cliId READ cliId WRITE setCliId NOTIFY etatChange)
    Q_PROPERTY(QString titreOutil READ titreOutil NOTIFY etatChange)
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY etatChange)
    Q_PROPERTY(QString etape READ etape NOTIFY etatChange)
    Q_PROPERTY(QString message READ message NOTIFY etatChange)
    Q_PROPERTY(bool verifie READ verifie NOTIFY etatChange)
    Q_PROPERTY(QObject *surface READ surface NOTIFY etatChange)
    Q_PROPERTY(QString avis READ avis NOTIFY etatChange)
public:
    static constexpr int intervalleGuet = 2000;
    static constexpr int regardsAuPlus = 150;

    explicit FeuilleLoginCompte(QObject *parent = nullptr);
    ~FeuilleLoginCompte() override;

    QString cliId() const { return m_cliId; }
    void setCliId(const QString &cliId);
    // The catalogue's title of the tool, else its id.
    QString titreOutil() const;
    QString nom() const { return m_nom; }
    void setNom(const QString &nom);
    // "nommage" until the tool is started, then "terminal".
    QString etape() const { return m_compte ? QStringLiteral("terminal") : QStringLiteral("nommage"); }
    QString message() const { return m_message; }
    bool verifie() const { return m_verifie; }
    QObject *surface() const;
    // The warning a kept account leaves once the sheet has closed, for the panel to show.
    QString avis() const { return m_avis; }
    std::optional<CompteClaude> compte() const { return m_compte; }

    // A fresh sheet for the tool, in its naming step.
    Q_INVOKABLE void ouvrir(const QString &cliId);
    Q_INVOKABLE void demarrer();
    Q_INVOKABLE void valider();
    // "Annuler" in either step: in the terminal step the account goes, and its folder when the
    // login wrote nothing there.
    Q_INVOKABLE void annuler();
    // The terminal shown: the keyboard goes to the tool.
    Q_INVOKABLE void prendreLeClavier();

    // What a tool is started with for an account folder: the application's environment cleaned
    // as for any terminal, the tool's configuration variable set, no COLORTERM.
    static ConfigTerminal configuration(const FicheComptesCLI &fiche, const QString &binaire,
                                        const QStringList &arguments, const QString &dossier,
                                        const QMap<QString, QString> &base, const QString &home);
    // "Compte N" for a blank name, N counting the tool's own account as the first.
    static QString nomRetenu(const QString &tape, const EtatComptesClaude &etat);

    // For tests: the credentials watch's pace, and whether it still looks.
    void setIntervalleGuet(int ms);
    bool guette() const;

signals:
    void etatChange();
    // The sheet is to close (kept, cancelled): the view hides it.
    void fermer();
    // An account was kept and its quota read: the panel reloads.
    void fini();

private:
    const FicheComptesCLI *fiche() const;
    void guetterLesIdentifiants();
    void garder(CompteClaude compte, const QString &message);
    // Hangs up the tool's pty and ends its process group; the surface goes once it has ended.
    void raccrocher();
    void fermerFeuille();

    QString m_cliId = QStringLiteral("claude");
    QString m_nom;
    std::optional<CompteClaude> m_compte;
    QPointer<AdaptateurEmulateur> m_surface;
    QString m_message;
    QString m_avis;
    bool m_verifie = false;
    QTimer *m_guet = nullptr;
    int m_regards = 0;
    int m_tour = 0; // openings so far: a late answer belongs to its own
};
