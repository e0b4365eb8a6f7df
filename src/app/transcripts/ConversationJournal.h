#pragma once

#include "transcripts/EvenementRollout.h"
#include "transcripts/ModeleBlocs.h"
#include "transcripts/SourceJournal.h"
#include "transcripts/TmuxCodex.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AppState;
class Horloge;
class SuiveurJournal;

// The live conversation read from an agent tool's own transcript: one per terminal session,
// folded from the events its follower hands over. What the user sends goes through the
// owner's delivery function; it shows as a block once the agent has written it down.
class ConversationJournal : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *blocs READ modeleBlocs CONSTANT)
    Q_PROPERTY(qint64 jetons READ jetons NOTIFY jetonsChanged)
    Q_PROPERTY(qint64 taille READ taille NOTIFY tailleChanged)
    Q_PROPERTY(bool enVol READ enVol NOTIFY enVolChanged)
    Q_PROPERTY(QString etat READ etat NOTIFY etatChanged)
    Q_PROPERTY(QString chantier READ chantier NOTIFY chantierChanged)
    Q_PROPERTY(QString chantierCourt READ chantierCourt NOTIFY chantierChanged)
    Q_PROPERTY(QString saisie READ saisie WRITE setSaisie NOTIFY saisieChanged)
    Q_PROPERTY(QString nomCible READ nomCibleTexte NOTIFY nomCibleChanged)
    Q_PROPERTY(bool cible READ aUneCible NOTIFY nomCibleChanged)
    // The tmux session replies are typed into when no terminal takes them.
    Q_PROPERTY(QString tmux READ tmuxTexte NOTIFY nomCibleChanged)
    // The input line's placeholder and the reasoning blocks' label, in the interface language.
    Q_PROPERTY(QString invite READ invite NOTIFY nomCibleChanged)
    Q_PROPERTY(QString reflexion READ reflexion NOTIFY nomCibleChanged)
    Q_PROPERTY(QString infobulle READ infobulle NOTIFY nomCibleChanged)
    // Said above the blocks once older ones were let go; empty before.
    Q_PROPERTY(QString plusAnciens READ plusAnciens NOTIFY plusAnciensChanged)
public:
    // The most blocks and characters a journal keeps: the newest of a long session.
    static constexpr qsizetype blocsMax = 2000;
    static constexpr qsizetype caracteresMax = 4 * 1024 * 1024;

    using Livrer = std::function<bool(const QString &)>;

    ConversationJournal(const SourceJournal &source, QString base, Horloge &horloge,
                        QObject *parent = nullptr);
    ~ConversationJournal() override;

    // The conversation of a terminal session, made on first use and kept for the state's
    // life; none for a tool whose transcript is not read here.
    static ConversationJournal *pour(AppState &app, const QString &sessionId, const QString &cliId);
    // The session's conversation when one was made.
    static ConversationJournal *existante(AppState &app, const QString &sessionId);
    // The journal window's conversation of a tool, made on first use.
    static ConversationJournal &partagee(AppState &app, const SourceJournal &source);
    // A journal window's conversation pointed at the scene's folder and tied to the terminal
    // that writes the followed transcript (its record names it), else to the first terminal
    // of the tool in that folder, else to none.
    static void actualiserFenetre(AppState &app, ConversationJournal &conversation);

    void viser(const std::optional<QString> &dossier, const std::optional<QString> &session);
    void brancher(const std::optional<QString> &nom, Livrer livrer);
    void demarrer();
    // Stops following (the terminal is gone); the blocks stay.
    void arreter();
    Q_INVOKABLE void envoyer();
    void absorber(const EvenementRollout::Evenement &evenement);

    ModeleBlocs *modeleBlocs() { return &m_blocs; }
    const QList<BlocACP::Bloc> &blocs() const { return m_blocs.blocs(); }
    qint64 jetons() const { return m_jetons; }
    qint64 taille() const { return m_taille; }
    bool enVol() const { return m_enVol; }
    QString etat() const { return m_etat; }
    QString chantier() const { return m_chantier; }
    QString chantierCourt() const;
    QString saisie() const { return m_saisie; }
    void setSaisie(const QString &saisie);
    std::optional<QString> nomCible() const { return m_nomCible; }
    QString nomCibleTexte() const { return m_nomCible.value_or(QString()); }
    bool aUneCible() const { return bool(m_livrer) || m_tmux.has_value(); }
    std::optional<TmuxCodex::Cible> tmux() const { return m_tmux; }
    QString tmuxTexte() const { return m_tmux ? m_tmux->session : QString(); }
    QString invite() const;
    QString reflexion() const;
    QString infobulle() const;
    QString plusAnciens() const;
    const SourceJournal &source() const { return m_source; }
    SuiveurJournal &suiveur() { return *m_suiveur; }

signals:
    void jetonsChanged();
    void tailleChanged();
    void enVolChanged();
    void etatChanged();
    void chantierChanged();
    void saisieChanged();
    void nomCibleChanged();
    // The follower took another file (found off the GUI thread, after `demarrer`).
    void suiviChanged();
    void plusAnciensChanged();

private:
    void setEtat(const QString &cle);
    void setEnVol(bool enVol);
    void setJetons(qint64 jetons);
    void setTaille(qint64 taille);
    void sonder();
    // Looks for the tmux pane of the transcript's folder while no terminal takes replies.
    void chercherTmux();

    const SourceJournal &m_source;
    SuiveurJournal *m_suiveur;
    ModeleBlocs m_blocs;
    qint64 m_jetons = 0;
    qint64 m_taille = 0;
    bool m_enVol = false;
    QString m_etat;
    QString m_chantier;
    QString m_saisie;
    std::optional<QString> m_nomCible;
    Livrer m_livrer;
    std::optional<TmuxCodex::Cible> m_tmux;
    Horloge &m_horloge;
    int m_prochainId = 0;
    bool m_demarre = false;
};
