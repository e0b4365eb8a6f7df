#pragma once

#include "headless/EtatHeadless.h"
#include "headless/PolitiquePermission.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Echeance;
class Horloge;

// Runs one turn of claude without a terminal: print mode with stream-JSON output, the
// instruction on standard input, its permission requests judged through a mailbox of its
// own, silence watched on the given clock. One executor per turn, on the GUI thread.
class ExecuteurHeadless final : public QObject {
    Q_OBJECT
public:
    struct Reglages {
        std::optional<QString> binaire; // the catalogue's claude when absent
        QString chantier;
        std::optional<QString> modele;
        RegimeFeuVert regime = RegimeFeuVert::auto_;
        double timeoutInactivite = 180;
        qint64 attenteMax = 3600;
        // Where the turn's mailbox is made (the state directory), never the working folder:
        // the agent may write there.
        QString dossierBoites;
    };
    struct Bilan {
        SuiviHeadless suivi;
        QList<EvenementHeadless> evenements;
        QString stderr_;
        bool lance = false;
    };

    // The human's decision on an irreversible request; `reponse` may be called later, once.
    Crochet<void(const DemandePermission &, std::function<void(bool)> reponse)> arbitre{
        "ExecuteurHeadless::arbitre"};
    // A request whose human decision is no longer awaited (time-out, turn's end).
    Crochet<void(const DemandePermission &)> arbitrageAbandonne{"ExecuteurHeadless::arbitrageAbandonne"};
    Crochet<void(const EvenementHeadless &, EtatHeadless)> surEvenement{"ExecuteurHeadless::surEvenement"};
    Crochet<void(const QString &)> surLigne{"ExecuteurHeadless::surLigne"};
    Crochet<void(EtatHeadless)> surEtat{"ExecuteurHeadless::surEtat"};

    explicit ExecuteurHeadless(Horloge &horloge, QObject *parent = nullptr);
    ~ExecuteurHeadless() override;

    // claude's arguments; the instruction itself goes on standard input.
    static QStringList arguments(const std::optional<QString> &reprise, const std::optional<QString> &modele,
                                 const std::optional<QString> &fichierReglages);

    // Starts the turn; `termine` is emitted once, also when nothing could start.
    void tourner(const QString &consigne, const std::optional<QString> &reprise, const Reglages &reglages);
    // SIGINT to the tool's process group, SIGTERM 2 s later, SIGKILL after a grace.
    void interrompre();

    SuiviHeadless suivi() const { return m_suivi; }
    const Bilan &bilan() const { return m_bilan; }
    QString boite() const { return m_boite; }
    std::optional<qint64> pid() const;

signals:
    void termine();

private:
    void marquer(EtatHeadless etat);
    void lireSortie();
    void traiterLigne(const QByteArray &ligne);
    void relever();
    void repondre(const QString &nom, VerdictPermission verdict, const QString &raison);
    void veiller();
    void signaler(int signal);
    void finir(const QString &stderr_);
    void abandonnerArbitrage();

    Horloge &m_horloge;
    Reglages m_reglages;
    SuiviHeadless m_suivi;
    QList<EvenementHeadless> m_evenements;
    QDateTime m_derniereActivite;
    QProcess *m_processus = nullptr;
    QByteArray m_tampon;
    QByteArray m_erreurs;
    QString m_boite;
    QSet<QString> m_traitees;
    QTimer m_releveur;
    std::unique_ptr<Echeance> m_veille, m_sigterm, m_sigkill;
    struct Attente {
        QString nom;
        DemandePermission demande;
        QDateTime depuis;
        std::shared_ptr<bool> vivante;
    };
    std::optional<Attente> m_attente;
    bool m_interrompu = false;
    bool m_fini = false;
    Bilan m_bilan;
};
