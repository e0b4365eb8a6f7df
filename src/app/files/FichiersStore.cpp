#include "files/FichiersStore.h"

#include "session/FileWatcher.h"
#include "shell/Traduction.h"

QString toRaw(NatureSourceFichiers nature)
{
    switch (nature) {
    case NatureSourceFichiers::headless:
        return QStringLiteral("headless");
    case NatureSourceFichiers::terminal:
        return QStringLiteral("terminal");
    case NatureSourceFichiers::hermes:
        return QStringLiteral("hermes");
    }
    return {};
}

std::optional<NatureSourceFichiers> natureSourceDe(const QString &id)
{
    if (id.startsWith(QLatin1String("term.")))
        return NatureSourceFichiers::terminal;
    if (id.startsWith(QLatin1String("headless-")))
        return NatureSourceFichiers::headless;
    if (id.startsWith(QLatin1String("chat.")))
        return NatureSourceFichiers::hermes;
    return std::nullopt;
}

QString toRaw(OngletFichiers onglet)
{
    switch (onglet) {
    case OngletFichiers::touche:
        return QStringLiteral("touché");
    case OngletFichiers::parTour:
        return QStringLiteral("par tour");
    case OngletFichiers::dossier:
        return QStringLiteral("dossier");
    }
    return {};
}

std::optional<OngletFichiers> ongletFichiersFromRaw(const QString &brut)
{
    for (const OngletFichiers o : {OngletFichiers::touche, OngletFichiers::parTour, OngletFichiers::dossier})
        if (toRaw(o) == brut)
            return o;
    return std::nullopt;
}

QString libelle(OngletFichiers onglet)
{
    switch (onglet) {
    case OngletFichiers::touche:
        return L(QStringLiteral("Touché"));
    case OngletFichiers::parTour:
        return L(QStringLiteral("Par tour"));
    case OngletFichiers::dossier:
        return L(QStringLiteral("Dossier"));
    }
    return {};
}

QString aide(OngletFichiers onglet)
{
    switch (onglet) {
    case OngletFichiers::touche:
        return L(QStringLiteral("Ce que l'agent a lu, modifié et créé"));
    case OngletFichiers::parTour:
        return L(QStringLiteral("Découpé par tour — exact uniquement en headless"));
    case OngletFichiers::dossier:
        return L(QStringLiteral("Le vrai disque du chantier, replié"));
    }
    return {};
}

namespace OngletsFichiers {

QList<OngletFichiers> disponibles(std::optional<NatureSourceFichiers> nature, bool aDesTours)
{
    QList<OngletFichiers> l{OngletFichiers::touche};
    if (nature == NatureSourceFichiers::headless && aDesTours)
        l.append(OngletFichiers::parTour);
    l.append(OngletFichiers::dossier);
    return l;
}

OngletFichiers retenu(OngletFichiers demande, std::optional<NatureSourceFichiers> nature, bool aDesTours)
{
    return disponibles(nature, aDesTours).contains(demande) ? demande : OngletFichiers::touche;
}

} // namespace OngletsFichiers

QString libelle(EtatVideFichiers etat)
{
    switch (etat) {
    case EtatVideFichiers::releveEnCours:
        return L(QStringLiteral("Relevé en cours…"));
    case EtatVideFichiers::rienTouche:
        return L(QStringLiteral("Cet agent n'a encore rien touché."));
    case EtatVideFichiers::fluxMuet:
        return L(QStringLiteral("Ce flux ne déclare pas ses fichiers."));
    case EtatVideFichiers::sansChantier:
        return L(QStringLiteral("Aucun chantier connu pour cet agent."));
    case EtatVideFichiers::horsDepot:
        return L(QStringLiteral("Ce dossier n'est pas un dépôt git : pas de diff contre HEAD."));
    case EtatVideFichiers::gitAbsent:
        return L(QStringLiteral("git est introuvable sur cette machine : pas de diff à montrer."));
    case EtatVideFichiers::dossierDisparu:
        return L(QStringLiteral("Ce dossier n'est plus sur le disque : rien à relever."));
    case EtatVideFichiers::releveEchoue:
        return L(QStringLiteral("git a échoué sur ce dossier : pas de diff à montrer."));
    }
    return {};
}

QString aide(EtatVideFichiers etat)
{
    switch (etat) {
    case EtatVideFichiers::releveEnCours:
        return L(QStringLiteral("Le relevé git et le journal d'outils arrivent."));
    case EtatVideFichiers::rienTouche:
        return L(QStringLiteral("Ni lecture, ni écriture depuis le début de la session."));
    case EtatVideFichiers::fluxMuet:
        return L(QStringLiteral("Les événements d'outil de cet hôte ne portent pas de chemin de fichier — on ne "
                                "devine pas ce qu'on ne nous dit pas."));
    case EtatVideFichiers::sansChantier:
        return L(QStringLiteral("Le worktree de cet agent vit ailleurs : rien à relever ici."));
    case EtatVideFichiers::horsDepot:
        return L(QStringLiteral("Seuls les fichiers que l'agent déclare lui-même peuvent s'afficher ici."));
    case EtatVideFichiers::gitAbsent:
        return L(QStringLiteral("Sans git, ce que l'agent a modifié ne peut pas être relevé."));
    case EtatVideFichiers::dossierDisparu:
        return L(QStringLiteral("Le dossier de travail de cet agent a été supprimé ou déplacé."));
    case EtatVideFichiers::releveEchoue:
        return L(QStringLiteral("Ce que l'agent a modifié n'a pas pu être relevé ; le prochain rafraîchissement réessaie."));
    }
    return {};
}

namespace EtatsVideFichiers {

std::optional<EtatVideFichiers> decider(NatureSourceFichiers nature, const std::optional<ArbreTouche> &arbre,
                                        bool racineConnue, bool aVuUnFlux, std::optional<EtatVideFichiers> sansReleve)
{
    if (arbre && !arbre->sections.isEmpty())
        return std::nullopt;
    if (nature == NatureSourceFichiers::hermes)
        return aVuUnFlux ? EtatVideFichiers::fluxMuet : EtatVideFichiers::releveEnCours;
    if (!arbre)
        return EtatVideFichiers::releveEnCours;
    if (!racineConnue)
        return EtatVideFichiers::sansChantier;
    // "Nothing touched" would be a guess when git could not look.
    return sansReleve.value_or(EtatVideFichiers::rienTouche);
}

} // namespace EtatsVideFichiers

FichiersStore::FichiersStore(QObject *parent)
    : QObject(parent), m_debit(std::make_unique<AdaptateurTerminal::Rafraichisseur>(intervalleRafraichissement))
{
}

FichiersStore::~FichiersStore() = default;

namespace {

template<typename T, typename S>
void changer(T &champ, T valeur, FichiersStore *store, S signal)
{
    if (champ == valeur)
        return;
    champ = std::move(valeur);
    emit(store->*signal)();
}

} // namespace

void FichiersStore::setOuverte(bool v) { changer(m_ouverte, v, this, &FichiersStore::ouverteChanged); }
void FichiersStore::setFlip(bool v) { changer(m_flip, v, this, &FichiersStore::flipChanged); }
void FichiersStore::setVerrou(std::optional<QString> v) { changer(m_verrou, std::move(v), this, &FichiersStore::verrouChanged); }
void FichiersStore::setDernierAffiche(std::optional<QString> v)
{
    changer(m_dernierAffiche, std::move(v), this, &FichiersStore::dernierAfficheChanged);
}
void FichiersStore::setOnglet(OngletFichiers v) { changer(m_onglet, v, this, &FichiersStore::ongletChanged); }
void FichiersStore::setYeux(QHash<QString, MarqueurOeil> v) { changer(m_yeux, std::move(v), this, &FichiersStore::yeuxChanged); }
void FichiersStore::setSelection(std::optional<QString> v)
{
    changer(m_selection, std::move(v), this, &FichiersStore::selectionChanged);
}
void FichiersStore::setContenu(std::optional<ContenuApercu> v)
{
    changer(m_contenu, std::move(v), this, &FichiersStore::contenuChanged);
}
void FichiersStore::setCartes(QList<CarteFichier> v) { changer(m_cartes, std::move(v), this, &FichiersStore::cartesChanged); }
void FichiersStore::setApercuVisible(bool v) { changer(m_apercuVisible, v, this, &FichiersStore::apercuVisibleChanged); }
void FichiersStore::setDeplies(QSet<QString> v) { changer(m_deplies, std::move(v), this, &FichiersStore::depliesChanged); }
void FichiersStore::setDisque(QHash<QString, QList<EntreeDisque>> v)
{
    changer(m_disque, std::move(v), this, &FichiersStore::disqueChanged);
}
void FichiersStore::setVus(QSet<QString> v) { changer(m_vus, std::move(v), this, &FichiersStore::vusChanged); }
void FichiersStore::setSommes(QHash<QString, SommeFichiers> v) { changer(m_sommes, std::move(v), this, &FichiersStore::sommesChanged); }
void FichiersStore::setJalonSommeDeDossier(QSet<QString> v)
{
    changer(m_jalonSommeDeDossier, std::move(v), this, &FichiersStore::jalonSommeDeDossierChanged);
}

void FichiersStore::poserArbre(std::optional<ArbreTouche> arbre, bool vuDuFlux, QString racine,
                              std::optional<EtatVideFichiers> sansReleve)
{
    if (m_arbre == arbre && m_vuDuFlux == vuDuFlux && m_racine == racine && m_sansReleve == sansReleve)
        return;
    m_arbre = std::move(arbre);
    m_vuDuFlux = vuDuFlux;
    m_racine = std::move(racine);
    m_sansReleve = sansReleve;
    emit arbreChanged();
}

void FichiersStore::recommencer(const QString &agent, const QString &chantier)
{
    m_agentDuChantier = agent;
    m_chantier = chantier;
    poserArbre(std::nullopt, false, chantier);
    setSelection(std::nullopt);
    setContenu(std::nullopt);
    setYeux({});
    setDisque({});
}

void FichiersStore::recalculerYeux()
{
    if (!m_arbre)
        return;
    setYeux(HeuristiqueOeil::chemins(HeuristiqueOeil::yeux(LectureArbre::candidats(*m_arbre), m_vus, yeuxMax)));
}

void FichiersStore::veillerChantier(const QString &chemin, std::function<void()> handler)
{
    if (chemin.isEmpty() || chemin == m_chantierVeille)
        return;
    if (m_veilleChantier)
        m_veilleChantier->stop();
    m_veilleChantier = std::make_unique<FileWatcher>(chemin, std::move(handler));
    m_chantierVeille = chemin;
    m_veilleChantier->start();
}

void FichiersStore::veillerApercu(const std::optional<QString> &chemin, std::function<void()> handler)
{
    if (m_veilleApercu)
        m_veilleApercu->stop();
    m_veilleApercu.reset();
    if (!chemin)
        return;
    m_veilleApercu = std::make_unique<FileWatcher>(*chemin, std::move(handler));
    m_veilleApercu->start();
}

void FichiersStore::oublierLesVeilles()
{
    if (m_veilleChantier)
        m_veilleChantier->stop();
    if (m_veilleApercu)
        m_veilleApercu->stop();
    m_veilleChantier.reset();
    m_veilleApercu.reset();
    m_chantierVeille.clear();
}

bool FichiersStore::resultatAJour(quint64 demande)
{
    if (demande < m_installee)
        return false;
    m_installee = demande;
    return true;
}
