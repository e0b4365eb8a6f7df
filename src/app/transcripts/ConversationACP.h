#pragma once

#include "transcripts/ConversationJournal.h"
#include "transcripts/MoteurACP.h"

#include <QJsonArray>
#include <QObject>

// The conversation with an agent driven over the Agent Client Protocol: the opening
// (initialize, then a session), the user's prompts, what the agent streams back folded into
// blocks, and its permission requests held until the user decides.
class ConversationACP : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *blocs READ modeleBlocs CONSTANT)
    Q_PROPERTY(qint64 jetons READ jetons NOTIFY jetonsChanged)
    Q_PROPERTY(qint64 taille READ taille NOTIFY jetonsChanged)
    Q_PROPERTY(bool enVol READ enVol NOTIFY enVolChanged)
    Q_PROPERTY(QString etat READ etat NOTIFY etatChanged)
    Q_PROPERTY(QString saisie READ saisie WRITE setSaisie NOTIFY saisieChanged)
    Q_PROPERTY(QString chantier READ chantier CONSTANT)
    // What the window shows around the blocks, in the interface language.
    Q_PROPERTY(QString invite READ invite NOTIFY etatChanged)
    Q_PROPERTY(QString reflexion READ reflexion NOTIFY etatChanged)
    Q_PROPERTY(QString infobulle READ infobulle NOTIFY etatChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY etatChanged)
    Q_PROPERTY(QString autoriser READ autoriser NOTIFY etatChanged)
    Q_PROPERTY(QString refuser READ refuser NOTIFY etatChanged)
    // A long session keeps its newest blocks: the line said where the older ones were.
    Q_PROPERTY(QString plusAnciens READ plusAnciens NOTIFY plusAnciensChanged)
    // The field takes text while no turn is in flight.
    Q_PROPERTY(bool cible READ cible NOTIFY enVolChanged)
public:
    static constexpr QStringView id = u"acp.spike";

    explicit ConversationACP(QObject *parent = nullptr);
    // The state's one conversation, made on first use.
    static ConversationACP &partage(QObject &proprietaire);

    Q_INVOKABLE void demarrer();
    Q_INVOKABLE void envoyer();
    Q_INVOKABLE void repondrePermission(int bloc, qint64 requete, bool autoriser);
    void absorber(const EvenementACP::Evenement &evenement);

    ModeleBlocs *modeleBlocs() { return &m_blocs; }
    const QList<BlocACP::Bloc> &blocs() const { return m_blocs.blocs(); }
    qint64 jetons() const { return m_jetons; }
    qint64 taille() const { return m_taille; }
    bool enVol() const { return m_enVol; }
    QString etat() const { return m_etat; }
    QString saisie() const { return m_saisie; }
    void setSaisie(const QString &saisie);
    QString chantier() const { return MoteurACP::chantier(); }
    QString invite() const;
    QString reflexion() const;
    QString infobulle() const;
    QString detail() const;
    QString autoriser() const;
    QString refuser() const;
    QString plusAnciens() const { return m_blocs.plusAnciens(); }
    bool cible() const { return !m_enVol; }
    MoteurACP &moteur() { return *m_moteur; }

signals:
    void jetonsChanged();
    void enVolChanged();
    void etatChanged();
    void saisieChanged();
    void plusAnciensChanged();

private:
    void recevoir(const QJsonObject &objet);
    // The updates of the batch being delivered, held until it ends.
    void attendre(const EvenementACP::Evenement &evenement);
    void replier();
    void setEtat(const QString &texte);
    void setEnVol(bool enVol);
    int nouvelId() { return ++m_prochainId; }

    MoteurACP *m_moteur;
    ModeleBlocs m_blocs;
    qint64 m_jetons = 0;
    qint64 m_taille = 200000;
    bool m_enVol = false;
    QString m_etat;
    QString m_saisie;
    std::optional<QString> m_sessionId;
    qint64 m_idInit = 0, m_idSession = 0, m_idTour = 0;
    int m_prochainId = 0;
    bool m_demarre = false;
    // The options each waiting permission request offered: id → kind.
    QHash<qint64, QList<std::pair<QString, QString>>> m_options;
    QList<EvenementACP::Evenement> m_attente;
};
