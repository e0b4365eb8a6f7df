#pragma once

#include "aviary/ContenuApercu.h"
#include "files/ArbreDisque.h"
#include "files/ArbreTouche.h"
#include "files/LectureArbre.h"
#include "headless/AdaptateurTerminal.h"
#include "headless/Jalons.h"
#include "kit/agents/TeinteLanceur.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Crochet.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FileWatcher;

// Where an agent's touched files come from.
enum class NatureSourceFichiers { headless, terminal, hermes };
QString toRaw(NatureSourceFichiers nature);
// From a canvas node id's prefix: "term.", "headless-", "chat."; nothing otherwise.
std::optional<NatureSourceFichiers> natureSourceDe(const QString &id);

enum class OngletFichiers { touche, parTour, dossier };
QString toRaw(OngletFichiers onglet);
std::optional<OngletFichiers> ongletFichiersFromRaw(const QString &brut);
QString libelle(OngletFichiers onglet);
QString aide(OngletFichiers onglet);

namespace OngletsFichiers {
QList<OngletFichiers> disponibles(std::optional<NatureSourceFichiers> nature, bool aDesTours);
OngletFichiers retenu(OngletFichiers demande, std::optional<NatureSourceFichiers> nature, bool aDesTours);
} // namespace OngletsFichiers

// What the touched tab says when it has nothing to list.
// The last four say why a working folder's git survey gave nothing.
enum class EtatVideFichiers {
    releveEnCours,
    rienTouche,
    fluxMuet,
    sansChantier,
    horsDepot,
    gitAbsent,
    dossierDisparu,
    releveEchoue
};
QString libelle(EtatVideFichiers etat);
QString aide(EtatVideFichiers etat);
namespace EtatsVideFichiers {
// `sansReleve`: why the folder's survey failed, if it did.
std::optional<EtatVideFichiers> decider(NatureSourceFichiers nature, const std::optional<ArbreTouche> &arbre,
                                        bool racineConnue, bool aVuUnFlux,
                                        std::optional<EtatVideFichiers> sansReleve = std::nullopt);
} // namespace EtatsVideFichiers

// One agent the Files window can show, named by its canvas node id.
struct AgentFichiers {
    QString id;
    QString nom;
    QString symbole;
    std::optional<MarqueEditeur> marque;
    QColor teinte;
    QString racine; // the agent's working folder; empty when it has none
    NatureSourceFichiers nature = NatureSourceFichiers::terminal;
    std::optional<QDateTime> debut;
    // Where `teinte` comes from, for what keeps the agent's colour beyond this moment.
    TeinteLanceur outil = TeinteLanceur::accent;
    bool operator==(const AgentFichiers &) const = default;
};

// A preview pinned as a card of its own on the canvas; it keeps its own copy of the content.
// The agent's colour is kept as its tool's tint, drawn in the colours in force.
struct CarteFichier {
    QString id; // "fichiers." and 8 characters of a random UUID
    QString chemin;
    QString agent;
    TeinteLanceur teinte = TeinteLanceur::accent;
    ContenuApercu contenu;
    bool operator==(const CarteFichier &) const = default;
};

// The state of the Files window: which agent it shows, that agent's tree, the eye marks, the
// selection and the disk listings. GUI thread only; nothing of it is saved.
class FichiersStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ouverte READ ouverte NOTIFY ouverteChanged)
    Q_PROPERTY(bool flip READ flip WRITE setFlip NOTIFY flipChanged)
    Q_PROPERTY(QString verrou READ verrouTexte NOTIFY verrouChanged)
    Q_PROPERTY(QString dernierAffiche READ dernierAfficheTexte NOTIFY dernierAfficheChanged)
    Q_PROPERTY(QString onglet READ ongletTexte NOTIFY ongletChanged)
    Q_PROPERTY(bool vuDuFlux READ vuDuFlux NOTIFY arbreChanged)
    Q_PROPERTY(QString racine READ racine NOTIFY arbreChanged)
    Q_PROPERTY(QString selection READ selectionTexte NOTIFY selectionChanged)
    Q_PROPERTY(bool apercuVisible READ apercuVisible WRITE setApercuVisible NOTIFY apercuVisibleChanged)
public:
    // An agent id is refreshed at most this often by the folder watcher.
    static constexpr double intervalleRafraichissement = 1.5;
    static constexpr qsizetype yeuxMax = 5;
    static constexpr qsizetype disqueMax = 400;
    static constexpr int delaiReleveS = 2;
    static constexpr auto idFenetre = "fichiers.fenetre";

    explicit FichiersStore(QObject *parent = nullptr);
    ~FichiersStore() override;

    bool ouverte() const { return m_ouverte; }
    void setOuverte(bool valeur);
    bool flip() const { return m_flip; }
    void setFlip(bool valeur);
    const std::optional<QString> &verrou() const { return m_verrou; }
    void setVerrou(std::optional<QString> valeur);
    QString verrouTexte() const { return m_verrou.value_or(QString()); }
    const std::optional<QString> &dernierAffiche() const { return m_dernierAffiche; }
    void setDernierAffiche(std::optional<QString> valeur);
    QString dernierAfficheTexte() const { return m_dernierAffiche.value_or(QString()); }
    OngletFichiers onglet() const { return m_onglet; }
    void setOnglet(OngletFichiers valeur);
    QString ongletTexte() const { return toRaw(m_onglet); }

    // The shown tree, its root, whether its stream was seen and why its folder's git survey
    // failed, installed together.
    const std::optional<ArbreTouche> &arbre() const { return m_arbre; }
    bool vuDuFlux() const { return m_vuDuFlux; }
    const QString &racine() const { return m_racine; }
    const std::optional<EtatVideFichiers> &sansReleve() const { return m_sansReleve; }
    void poserArbre(std::optional<ArbreTouche> arbre, bool vuDuFlux, QString racine,
                    std::optional<EtatVideFichiers> sansReleve = std::nullopt);
    // The agent and working folder the tree belongs to: a change of either starts over.
    const QString &agentDuChantier() const { return m_agentDuChantier; }
    const QString &chantier() const { return m_chantier; }
    // Forgets the tree, the selection, the marks and the listings for a new agent or folder.
    void recommencer(const QString &agent, const QString &chantier);

    const QHash<QString, MarqueurOeil> &yeux() const { return m_yeux; }
    void setYeux(QHash<QString, MarqueurOeil> valeur);
    // The marks of the shown tree, counting the files the user opened as seen.
    void recalculerYeux();

    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(std::optional<QString> valeur);
    QString selectionTexte() const { return m_selection.value_or(QString()); }
    const std::optional<ContenuApercu> &contenu() const { return m_contenu; }
    void setContenu(std::optional<ContenuApercu> valeur);
    const QList<CarteFichier> &cartes() const { return m_cartes; }
    void setCartes(QList<CarteFichier> valeur);
    bool apercuVisible() const { return m_apercuVisible; }
    void setApercuVisible(bool valeur);
    const QSet<QString> &deplies() const { return m_deplies; }
    void setDeplies(QSet<QString> valeur);
    const QHash<QString, QList<EntreeDisque>> &disque() const { return m_disque; }
    void setDisque(QHash<QString, QList<EntreeDisque>> valeur);
    const QSet<QString> &vus() const { return m_vus; }
    void setVus(QSet<QString> valeur);
    const QHash<QString, SommeFichiers> &sommes() const { return m_sommes; }
    void setSommes(QHash<QString, SommeFichiers> valeur);
    const QSet<QString> &jalonSommeDeDossier() const { return m_jalonSommeDeDossier; }
    void setJalonSommeDeDossier(QSet<QString> valeur);

    AdaptateurTerminal::Rafraichisseur &debit() { return *m_debit; }

    // The Hermes chat cards' agents, filled by their store once it exists; none until then.
    Crochet<QList<AgentFichiers>()> agentsChat{"FichiersStore::agentsChat"};

    // The working folder's watcher; the preview's is the selection's.
    const QString &chantierVeille() const { return m_chantierVeille; }
    void veillerChantier(const QString &chemin, std::function<void()> handler);
    void veillerApercu(const std::optional<QString> &chemin, std::function<void()> handler);
    bool veilleApercuActive() const { return m_veilleApercu != nullptr; }
    void oublierLesVeilles();

    // Each refresh takes a number; a result older than the one installed is dropped.
    quint64 prochaineDemande() { return ++m_demandes; }
    bool resultatAJour(quint64 demande);

signals:
    void ouverteChanged();
    void flipChanged();
    void verrouChanged();
    void dernierAfficheChanged();
    void ongletChanged();
    void arbreChanged();
    void yeuxChanged();
    void selectionChanged();
    void contenuChanged();
    void cartesChanged();
    void apercuVisibleChanged();
    void depliesChanged();
    void disqueChanged();
    void vusChanged();
    void sommesChanged();
    void jalonSommeDeDossierChanged();

private:
    bool m_ouverte = false;
    bool m_flip = false;
    std::optional<QString> m_verrou;
    std::optional<QString> m_dernierAffiche;
    OngletFichiers m_onglet = OngletFichiers::touche;
    std::optional<ArbreTouche> m_arbre;
    bool m_vuDuFlux = false;
    QString m_racine;
    std::optional<EtatVideFichiers> m_sansReleve;
    QString m_agentDuChantier;
    QString m_chantier;
    QHash<QString, MarqueurOeil> m_yeux;
    std::optional<QString> m_selection;
    std::optional<ContenuApercu> m_contenu;
    QList<CarteFichier> m_cartes;
    bool m_apercuVisible = true;
    QSet<QString> m_deplies;
    QHash<QString, QList<EntreeDisque>> m_disque;
    QSet<QString> m_vus;
    QHash<QString, SommeFichiers> m_sommes;
    QSet<QString> m_jalonSommeDeDossier;
    std::unique_ptr<AdaptateurTerminal::Rafraichisseur> m_debit;
    std::unique_ptr<FileWatcher> m_veilleChantier;
    std::unique_ptr<FileWatcher> m_veilleApercu;
    QString m_chantierVeille;
    quint64 m_demandes = 0;
    quint64 m_installee = 0;
};
