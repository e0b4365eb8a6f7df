#pragma once

#include "files/FichiersStore.h"
#include "review/PanierRevue.h"
#include "review/RevueStore.h"
#include "shell/Crochet.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class AppState;

// The rows of the shown diff: each hunk's header, then its lines, in order.
class LignesRevue : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int colonnesMax READ colonnesMax NOTIFY colonnesMaxChanged)
public:
    enum Role {
        GenreRole = Qt::UserRole + 1, // "entete", "contexte", "ajout", "retrait"
        TexteRole,
        AncienRole,
        NouveauRole,
        SigneRole,
        HunkRole,
        PositionRole,
        CourantRole,
        CommentairesRole,
        AncreeRole,
    };

    struct Rangee {
        int hunk = 0;
        int ligne = -1; // -1: the hunk's header
    };

    // The rows of one diff, made once per capture: on the capture's worker, so that a diff of
    // tens of thousands of lines reaches the GUI thread ready to show.
    struct Index {
        QList<Rangee> rangees;
        QList<int> debutsHunks;
        int colonnes = 0;
        qint64 ajouts = 0;
        qint64 retraits = 0;
    };
    static Index indexer(const FichierDiff &diff);

    LignesRevue(const RevueStore &revue, std::function<PanierRevue()> panier,
                std::function<QString()> fichier, QObject *parent = nullptr);

    // `pret`: the rows of the store's diff made beforehand; made here when there are none.
    void recharger(std::optional<Index> pret = std::nullopt);
    // The comments, the anchor or the current hunk changed: the rows redraw, none is rebuilt.
    void rafraichir();
    const LigneDiff *ligne(int rangee) const;
    Q_INVOKABLE int rangeeDuHunk(int hunk) const;
    // The widest line, in characters, so the list can be as wide as it without measuring rows.
    int colonnesMax() const { return m_colonnesMax; }
    // The diff's added and removed lines, counted once per capture.
    qint64 ajouts() const { return m_ajouts; }
    qint64 retraits() const { return m_retraits; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void colonnesMaxChanged();

private:
    const RevueStore &m_revue;
    std::function<PanierRevue()> m_panier;
    std::function<QString()> m_fichier;
    std::optional<FichierDiff> m_diff;
    QList<Rangee> m_rangees;
    QList<int> m_debutsHunks;
    int m_colonnesMax = 0;
    qint64 m_ajouts = 0;
    qint64 m_retraits = 0;
};

// The diff review of the Files window: capture of the selected file's diff, walking files and
// hunks, the comment baskets and their input, and sending a basket back to an agent.
// GUI thread only.
class RevueDiff : public QObject {
    Q_OBJECT
    Q_PROPERTY(RevueStore *store READ storePtr CONSTANT)
    Q_PROPERTY(LignesRevue *lignes READ lignesPtr CONSTANT)
    Q_PROPERTY(QString nomFichier READ nomFichier NOTIFY vueChanged)
    Q_PROPERTY(QString glypheFichier READ glypheFichier NOTIFY vueChanged)
    Q_PROPERTY(QString teinteFichier READ teinteFichier NOTIFY vueChanged)
    Q_PROPERTY(QString chiffres READ chiffres NOTIFY vueChanged)
    Q_PROPERTY(int comptePanier READ comptePanier NOTIFY vueChanged)
    Q_PROPERTY(int compteAEnvoyer READ compteAEnvoyer NOTIFY vueChanged)
    Q_PROPERTY(QString textePanier READ textePanier NOTIFY vueChanged)
    Q_PROPERTY(QString libelleEnvoi READ libelleEnvoi NOTIFY vueChanged)
    Q_PROPERTY(QVariantList autresAgents READ autresAgents NOTIFY vueChanged)
    Q_PROPERTY(QVariantList commentairesPanier READ commentairesPanier NOTIFY vueChanged)
    Q_PROPERTY(QString messageCorps READ messageCorps NOTIFY vueChanged)
    Q_PROPERTY(QString symboleCorps READ symboleCorps NOTIFY vueChanged)
    Q_PROPERTY(QString titreAccessible READ titreAccessible NOTIFY vueChanged)
    // The bare keys j, k, n and p walk the review: only while it is on, the Files window has
    // the focus and no comment is being typed.
    Q_PROPERTY(bool raccourcisEnPortee READ raccourcisEnPortee NOTIFY vueChanged)
public:
    static constexpr auto idFenetreFichiers = "fichiers.fenetre";

    // What the review reads and asks of the Files window and of the chat cards; tests put
    // their own.
    struct Crochets {
        Crochet<std::optional<QString>()> selection{"RevueDiff::Crochets::selection"}; // absolute
        Crochet<QString()> racine{"RevueDiff::Crochets::racine"};
        // The touched tree's leaves, section after section, in tree order (paths as the tree
        // carries them); empty without a tree.
        Crochet<QStringList()> feuilles{"RevueDiff::Crochets::feuilles"};
        Crochet<std::optional<AgentFichiers>()> agentFichiers{"RevueDiff::Crochets::agentFichiers"};
        Crochet<QList<AgentFichiers>()> agentsFichiers{"RevueDiff::Crochets::agentsFichiers"};
        Crochet<void(const QString &chemin)> selectionnerFichier{"RevueDiff::Crochets::selectionnerFichier"};
        // A chat card takes the text; true when it did (the chat cards plug it in).
        Crochet<bool(const QString &id, const QString &texte)> envoyerAuChat{
            "RevueDiff::Crochets::envoyerAuChat"};
    };

    explicit RevueDiff(AppState &app, QObject *parent = nullptr);

    Crochets crochets;
    RevueStore &store() { return m_store; }
    LignesRevue &lignes() { return *m_lignes; }
    // How long each git call of a capture may take.
    int timeoutS = 4;

    // ---- Basket and comment input ----
    PanierRevue panierRevue() const;
    QString fichierRevueRelatif() const;
    void ouvrirCommentaireRevue(const LigneDiff &ligne);
    void editerCommentaireRevue(const CommentaireRevue &commentaire);
    Q_INVOKABLE void validerCommentaireRevue();
    Q_INVOKABLE void supprimerCommentaireRevue(const QString &id);
    Q_INVOKABLE void rouvrirCommentaireRevue(const QString &id);
    Q_INVOKABLE void resoudreCommentaireRevue(const QString &id);
    // The Files window starts over for another working folder: the diff and the input go,
    // the baskets stay.
    void reinitialiserPourNouveauDossier();

    // ---- Capture and walking ----
    void chargerDiffRevue(bool force);
    Q_INVOKABLE void basculerRevueFichiers();
    QStringList fichiersRevue() const;
    Q_INVOKABLE void fichierVoisinRevue(int pas);
    Q_INVOKABLE void hunkVoisinRevue(int pas);

    // ---- Sending ----
    Q_INVOKABLE void envoyerRevue(const QString &a = QString());
    void expedierLotRevue(const QList<CommentaireRevue> &lot, const QString &de, const QString &a);
    // Hands the text to the target; `issue` learns whether it took it, at once or once a
    // queued paste is confirmed or refused.
    void expedierARevue(const QString &texte, const QString &a, std::function<void(bool pris)> issue);

    // ---- For the view ----
    Q_INVOKABLE void ouvrirLigne(int rangee);
    Q_INVOKABLE void editer(const QString &id);
    Q_INVOKABLE void transmettre(const QString &id, const QString &a);
    Q_INVOKABLE void basculerPanier();
    QString nomFichier() const;
    QString glypheFichier() const;
    QString teinteFichier() const;
    QString chiffres() const;
    int comptePanier() const;
    int compteAEnvoyer() const;
    QString textePanier() const;
    QString libelleEnvoi() const;
    QVariantList autresAgents() const;
    QVariantList commentairesPanier() const;
    QString messageCorps() const;
    QString symboleCorps() const;
    QString titreAccessible() const;
    bool raccourcisEnPortee() const;

    static QVariantMap pourVue(const CommentaireRevue &commentaire);

signals:
    void vueChanged();

private:
    RevueStore *storePtr() { return &m_store; }
    LignesRevue *lignesPtr() { return m_lignes.get(); }
    QString nomAgent(const QString &id) const;
    void ecrirePanier(const std::function<void(PanierRevue &)> &changement);

    AppState &m_app;
    RevueStore m_store;
    std::unique_ptr<LignesRevue> m_lignes;
    std::pair<QString, QString> m_chantier; // the Files window's agent and working folder
    std::optional<AncreRevue> m_ancreMontree;
    // The rows of the capture being published, made on its worker.
    std::optional<LignesRevue::Index> m_indexPret;
};
