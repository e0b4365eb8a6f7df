#pragma once

#include "headless/EtatHeadless.h"
#include "headless/EvenementHeadless.h"
#include "headless/ExecuteurHeadless.h"
#include "headless/PolitiquePermission.h"
#include "kit/agents/AgentCLI.h"
#include "missions/ActionEnAttente.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ExecuteurHeadless;

// What a headless card shows of its conversation.
struct VueCarteHeadless {
    std::optional<EtatHeadless> etat{};
    std::optional<QString> sessionId{};
    QString consigne{};
    QString derniereLigne{};
    double coutUSD = 0;
    qint64 tours = 0;

    bool operator==(const VueCarteHeadless &) const = default;

    // No turn in flight (a new card may send too).
    bool peutEnvoyer() const;
    bool enVol() const;
    void appliquer(const EvenementHeadless &evenement);
    // A state the executor reports; an illegal move is ignored.
    void marquer(EtatHeadless etat);
    void terminer(EtatHeadless etat, const std::optional<QString> &sessionId, double coutTour,
                  const QString &texte);
};

namespace TexteCarteHeadless {
// Line feeds made spaces, blanks trimmed, at most 120 characters ("…" past 119).
QString uneLigne(const QString &texte);
QString resume(const VueCarteHeadless &vue);
QString invite(const VueCarteHeadless &vue);
} // namespace TexteCarteHeadless

namespace MissionHeadlessTexte {
// "—" when nothing was spent, "< 0,01 $" under a cent, else "1.50 $".
QString cout(double usd);
} // namespace MissionHeadlessTexte

namespace FeuVertCarteHeadless {
// The approval a card's permission request becomes.
ActionEnAttente action(const DemandePermission &demande, AgentKind agent, const QDateTime &maintenant);
} // namespace FeuVertCarteHeadless

// One conversation with an agent tool run without a terminal; the instruction field sends
// its next turn, which resumes the session once the tool has given one.
class CarteHeadless : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString titre READ titre CONSTANT)
    Q_PROPERTY(QString symbole READ symbole CONSTANT)
    Q_PROPERTY(QString dossier READ dossier CONSTANT)
    Q_PROPERTY(QString champ READ champ WRITE setChamp NOTIFY champChanged)
    Q_PROPERTY(QString etat READ etatBrut NOTIFY vueChanged)
    Q_PROPERTY(QString libelleEtat READ libelleEtat NOTIFY vueChanged)
    Q_PROPERTY(QString consigne READ consigne NOTIFY vueChanged)
    Q_PROPERTY(QString resume READ resume NOTIFY vueChanged)
    Q_PROPERTY(QString invite READ invite NOTIFY vueChanged)
    Q_PROPERTY(QString sessionCourte READ sessionCourte NOTIFY vueChanged)
    Q_PROPERTY(bool enVol READ enVol NOTIFY vueChanged)
    Q_PROPERTY(bool peutEnvoyer READ peutEnvoyer NOTIFY vueChanged)
    // "accent", "ambre", "ok" or "danger": the status pill's colour; empty for a new card.
    Q_PROPERTY(QString teinte READ teinte NOTIFY vueChanged)
    Q_PROPERTY(QString titreEntete READ titreEntete CONSTANT)
    Q_PROPERTY(QString infobulle READ infobulle CONSTANT)
    // The tool's vendor mark in the header, as terminal cards show it; empty without one.
    Q_PROPERTY(QString marque READ marque CONSTANT)
public:
    CarteHeadless(const AgentCLI &cli, const QString &chantier, QObject *parent = nullptr);
    ~CarteHeadless() override;

    const QString &id() const { return m_id; }
    const AgentCLI &cli() const { return m_cli; }
    const QString &chantier() const { return m_chantier; }
    const VueCarteHeadless &vue() const { return m_vue; }
    void setVue(const VueCarteHeadless &vue);
    const QString &champ() const { return m_champ; }
    void setChamp(const QString &champ);

    ExecuteurHeadless *executeur() const { return m_executeur; }
    void setExecuteur(ExecuteurHeadless *executeur) { m_executeur = executeur; }
    // Stops the turn in flight; the session stays resumable. Nothing between turns.
    Q_INVOKABLE void interrompre();

    QString titre() const { return m_cli.titre; }
    QString symbole() const { return m_cli.symbole; }
    QString dossier() const;
    QString etatBrut() const;
    QString libelleEtat() const;
    QString consigne() const { return m_vue.consigne; }
    QString resume() const { return TexteCarteHeadless::resume(m_vue); }
    QString invite() const { return TexteCarteHeadless::invite(m_vue); }
    QString sessionCourte() const { return m_vue.sessionId.value_or(QString()).left(8); }
    bool enVol() const { return m_vue.enVol(); }
    bool peutEnvoyer() const { return m_vue.peutEnvoyer(); }
    QString teinte() const;
    QString titreEntete() const;
    QString infobulle() const;
    QString marque() const;

signals:
    void vueChanged();
    void champChanged();

private:
    QString m_id;
    AgentCLI m_cli;
    QString m_chantier;
    VueCarteHeadless m_vue;
    QString m_champ;
    QPointer<ExecuteurHeadless> m_executeur;
};

class AppState;

// The open headless cards, in opening order; in memory only.
class StoreCartesHeadless : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int nombre READ nombre NOTIFY cartesChanged)
public:
    enum Role { CarteRole = Qt::UserRole + 1, IdRole };

    explicit StoreCartesHeadless(AppState *app = nullptr, QObject *parent = nullptr);
    ~StoreCartesHeadless() override;

    const QList<CarteHeadless *> &cartes() const { return m_cartes; }
    int nombre() const { return int(m_cartes.size()); }
    Q_INVOKABLE CarteHeadless *carte(const QString &id) const;
    QStringList ids() const;

    CarteHeadless *ouvrir(const AgentCLI &cli, const QString &chantier);
    // Interrupts the card's turn and forgets the card.
    void fermer(const QString &id);
    // Ends every turn still running at once, while the cockpit around them still stands.
    void arreterLesTours();

    // The card's own gestures, for its view.
    Q_INVOKABLE void envoyer(const QString &id);
    Q_INVOKABLE void fermerCarte(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void cartesChanged();

private:
    AppState *m_app;
    QList<CarteHeadless *> m_cartes;
};

// The cockpit's operations on headless cards.
namespace AgentHeadless {
// The tools that can run without a terminal.
const QStringList &idsHeadless();
// Opens a card in the current scene's folder (else the last terminal's); nothing for a tool
// that cannot run headless, a toast when it is not installed.
CarteHeadless *ouvrirAgentHeadless(AppState &app, const AgentCLI &cli);
// Sends the card's field as its next turn; nothing while a turn is in flight or when blank.
void envoyerConsigneHeadless(AppState &app, CarteHeadless &carte);
void fermerCarteHeadless(AppState &app, CarteHeadless &carte);
// Where the turns' permission mailboxes are made.
QString dossierBoites(const AppState &app);
} // namespace AgentHeadless
