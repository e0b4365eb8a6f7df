#include "review/RevueDiff.h"

#include "aviary/ApercuFichier.h"
#include "files/FenetreFichiers.h"
#include "files/LectureArbre.h"
#include "files/voix/CrochetsFichiers.h"
#include "headless/CarteHeadless.h"
#include "review/PromptRevue.h"
#include "review/ReleveDiff.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <QUuid>

#include <utility>

// ---- LignesRevue ----

LignesRevue::LignesRevue(const RevueStore &revue, std::function<PanierRevue()> panier,
                         std::function<QString()> fichier, QObject *parent)
    : QAbstractListModel(parent), m_revue(revue), m_panier(std::move(panier)), m_fichier(std::move(fichier))
{
}

LignesRevue::Index LignesRevue::indexer(const FichierDiff &diff)
{
    Index index;
    for (int h = 0; h < diff.hunks.size(); ++h) {
        index.debutsHunks.append(int(index.rangees.size()));
        index.rangees.append({h, -1});
        const QList<LigneDiff> &lignes = diff.hunks.at(h).lignes;
        index.colonnes = std::max(index.colonnes, int(diff.hunks.at(h).entete().size()) + 8);
        for (int l = 0; l < lignes.size(); ++l) {
            index.rangees.append({h, l});
            const LigneDiff &ligne = lignes.at(l);
            index.colonnes = std::max(index.colonnes, int(ligne.texte.size()));
            index.ajouts += ligne.genre == GenreLigneDiff::ajout;
            index.retraits += ligne.genre == GenreLigneDiff::retrait;
        }
    }
    return index;
}

void LignesRevue::recharger(std::optional<Index> pret)
{
    // A new capture of the same file keeps the rows (and the scroll position) it already has.
    if (m_diff == m_revue.diff())
        return;
    Index index = pret ? std::move(*pret) : m_revue.diff() ? indexer(*m_revue.diff()) : Index{};
    beginResetModel();
    std::optional<FichierDiff> ancien = std::exchange(m_diff, m_revue.diff());
    m_rangees = std::move(index.rangees);
    m_debutsHunks = std::move(index.debutsHunks);
    m_ajouts = index.ajouts;
    m_retraits = index.retraits;
    endResetModel();
    if (index.colonnes != m_colonnesMax) {
        m_colonnesMax = index.colonnes;
        emit colonnesMaxChanged();
    }
    // The diff replaced is often the last hold on its lines: they are freed on a worker.
    if (ancien)
        QThreadPool::globalInstance()->start([ancien = std::move(ancien)]() mutable { ancien.reset(); });
}

void LignesRevue::rafraichir()
{
    if (!m_rangees.isEmpty())
        emit dataChanged(index(0), index(int(m_rangees.size()) - 1),
                         {CourantRole, CommentairesRole, AncreeRole});
}

const LigneDiff *LignesRevue::ligne(int rangee) const
{
    if (!m_diff || rangee < 0 || rangee >= m_rangees.size() || m_rangees.at(rangee).ligne < 0)
        return nullptr;
    const Rangee &r = m_rangees.at(rangee);
    return &m_diff->hunks.at(r.hunk).lignes.at(r.ligne);
}

int LignesRevue::rangeeDuHunk(int hunk) const
{
    return hunk >= 0 && hunk < m_debutsHunks.size() ? m_debutsHunks.at(hunk) : -1;
}

int LignesRevue::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rangees.size());
}

QVariant LignesRevue::data(const QModelIndex &index, int role) const
{
    if (!m_diff || !index.isValid() || index.row() >= m_rangees.size())
        return {};
    const Rangee &r = m_rangees.at(index.row());
    const HunkDiff &hunk = m_diff->hunks.at(r.hunk);
    if (r.ligne < 0) {
        switch (role) {
        case GenreRole:
            return QStringLiteral("entete");
        case TexteRole:
            return hunk.entete();
        case HunkRole:
            return r.hunk;
        case PositionRole:
            return Lf(QStringLiteral("%lld/%lld"), qint64(r.hunk + 1), qint64(m_diff->hunks.size()));
        case CourantRole:
            return r.hunk == m_revue.hunk();
        default:
            return {};
        }
    }
    const LigneDiff &l = hunk.lignes.at(r.ligne);
    switch (role) {
    case GenreRole:
        return toRaw(l.genre);
    case TexteRole:
        return l.texte.isEmpty() ? QStringLiteral(" ") : l.texte;
    case AncienRole:
        return l.ancien ? QString::number(*l.ancien) : QString();
    case NouveauRole:
        return l.nouveau ? QString::number(*l.nouveau) : QString();
    case SigneRole:
        return signe(l.genre);
    case HunkRole:
        return r.hunk;
    case CommentairesRole: {
        QVariantList liste;
        if (const auto a = l.ancrage())
            for (const CommentaireRevue &c : m_panier().a(m_fichier(), a->ligne, a->cote))
                liste.append(RevueDiff::pourVue(c));
        return liste;
    }
    case AncreeRole: {
        const auto a = l.ancrage();
        const auto &ancre = m_revue.ancre();
        return a && ancre && ancre->fichier == m_fichier() && ancre->ligne == a->ligne && ancre->cote == a->cote;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> LignesRevue::roleNames() const
{
    return {{GenreRole, "genre"},       {TexteRole, "texte"},       {AncienRole, "ancien"},
            {NouveauRole, "nouveau"},   {SigneRole, "signe"},       {HunkRole, "hunk"},
            {PositionRole, "position"}, {CourantRole, "courant"},   {CommentairesRole, "commentaires"},
            {AncreeRole, "ancree"}};
}

// ---- RevueDiff ----

RevueDiff::RevueDiff(AppState &app, QObject *parent) : QObject(parent), m_app(app)
{
    FichiersStore &fichiers = app.fichiers();
    crochets.selection = [&fichiers] { return fichiers.selection(); };
    crochets.racine = [&fichiers] { return fichiers.racine(); };
    crochets.feuilles = [&fichiers] {
        QStringList chemins;
        if (const auto &arbre = fichiers.arbre())
            for (const SectionTouches &section : arbre->sections)
                for (const NoeudTouche &n : LectureArbre::feuilles(section.noeuds))
                    chemins.append(n.chemin);
        return chemins;
    };
    crochets.agentFichiers = [&app] { return FenetreFichiers::agentFichiers(app); };
    crochets.agentsFichiers = [&app] { return FenetreFichiers::agentsFichiers(app); };
    crochets.selectionnerFichier = [&app](const QString &chemin) {
        app.crochetsFichiers().selectionnerFichier(chemin);
    };

    m_lignes = std::make_unique<LignesRevue>(
        m_store, [this] { return panierRevue(); }, [this] { return fichierRevueRelatif(); });
    connect(&m_store, &RevueStore::diffChanged, this, [this] {
        m_lignes->recharger(std::exchange(m_indexPret, std::nullopt));
        emit vueChanged();
    });
    for (auto signal : {&RevueStore::hunkChanged, &RevueStore::paniersChanged})
        connect(&m_store, signal, this, [this] {
            m_lignes->rafraichir();
            emit vueChanged();
        });
    // Typing changes no row: only an entry opened or closed does.
    connect(&m_store, &RevueStore::saisieChanged, this, [this] {
        if (m_store.ancre() != m_ancreMontree) {
            m_ancreMontree = m_store.ancre();
            m_lignes->rafraichir();
        }
        emit vueChanged();
    });
    connect(&m_store, &RevueStore::actifChanged, this, &RevueDiff::vueChanged);
    connect(&app.fenetres(), &FenetresStore::focusIdChanged, this, &RevueDiff::vueChanged);
    // A newly selected file is compared at once while the review is on.
    connect(&fichiers, &FichiersStore::selectionChanged, this, [this] {
        chargerDiffRevue(false);
        m_lignes->rafraichir();
        emit vueChanged();
    });
    // The window starts over for another agent or working folder: so does the review.
    connect(&fichiers, &FichiersStore::arbreChanged, this, [this, &fichiers] {
        const auto chantier = std::pair{fichiers.agentDuChantier(), fichiers.chantier()};
        if (chantier != m_chantier) {
            m_chantier = chantier;
            reinitialiserPourNouveauDossier();
        }
        emit vueChanged();
    });
}

PanierRevue RevueDiff::panierRevue() const
{
    const auto agent = crochets.agentFichiers();
    return agent ? m_store.panier(agent->id) : PanierRevue{};
}

QString RevueDiff::fichierRevueRelatif() const
{
    const auto selection = crochets.selection();
    return selection ? ReleveDiff::relatif(*selection, crochets.racine()) : QString();
}

void RevueDiff::ecrirePanier(const std::function<void(PanierRevue &)> &changement)
{
    const auto agent = crochets.agentFichiers();
    if (!agent)
        return;
    PanierRevue panier = m_store.panier(agent->id);
    changement(panier);
    m_store.setPanier(agent->id, panier);
}

void RevueDiff::ouvrirCommentaireRevue(const LigneDiff &ligne)
{
    const auto a = ligne.ancrage();
    if (!a)
        return;
    const QString fichier = fichierRevueRelatif();
    const auto &ancre = m_store.ancre();
    if (ancre && ancre->fichier == fichier && ancre->ligne == a->ligne && ancre->cote == a->cote &&
        !m_store.edition()) {
        m_store.annulerSaisie();
        return;
    }
    m_store.ouvrirSaisie({fichier, a->ligne, a->cote, PanierRevue::citer(ligne.texte)}, QString(), std::nullopt);
}

void RevueDiff::editerCommentaireRevue(const CommentaireRevue &commentaire)
{
    if (commentaire.etat != EtatCommentaire::pose)
        return;
    m_store.ouvrirSaisie({commentaire.fichier, commentaire.ligne, commentaire.cote, commentaire.citation},
                         commentaire.texte, commentaire.id);
}

void RevueDiff::validerCommentaireRevue()
{
    const auto agent = crochets.agentFichiers();
    const auto ancre = m_store.ancre();
    if (!agent || !ancre)
        return;
    const QString texte = m_store.brouillon().trimmed();
    if (texte.isEmpty()) {
        m_store.annulerSaisie();
        return;
    }
    if (const auto edition = m_store.edition()) {
        ecrirePanier([&](PanierRevue &p) { p.modifier(*edition, texte); });
        m_store.annulerSaisie();
        return;
    }
    const CommentaireRevue commentaire{
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .fichier = ancre->fichier,
        .ligne = ancre->ligne,
        .cote = ancre->cote,
        .citation = ancre->citation,
        .texte = texte,
        .etat = EtatCommentaire::pose,
        .pose = m_app.horloge().maintenant(),
    };
    bool ajoute = false;
    ecrirePanier([&](PanierRevue &p) { ajoute = p.ajouter(commentaire); });
    if (!ajoute) {
        m_app.showToast(Lf(QStringLiteral("Panier plein — %lld commentaires au plus."), qint64(PanierRevue::capacite)));
        return;
    }
    m_store.annulerSaisie();
}

void RevueDiff::supprimerCommentaireRevue(const QString &id)
{
    if (!crochets.agentFichiers())
        return;
    ecrirePanier([&](PanierRevue &p) { p.supprimer(id); });
    if (m_store.edition() == id)
        m_store.annulerSaisie();
}

void RevueDiff::rouvrirCommentaireRevue(const QString &id)
{
    ecrirePanier([&](PanierRevue &p) { p.rouvrir(id); });
}

void RevueDiff::resoudreCommentaireRevue(const QString &id)
{
    ecrirePanier([&](PanierRevue &p) { p.resoudre(id); });
}

void RevueDiff::reinitialiserPourNouveauDossier()
{
    m_store.publierDiff(std::nullopt, QString(), m_store.enCours());
    m_store.annulerSaisie();
}

// ---- Capture and walking ----

void RevueDiff::chargerDiffRevue(bool force)
{
    const auto selection = crochets.selection();
    if (!m_store.actif() || !selection)
        return;
    if (!force && m_store.cheminDiff() == *selection)
        return;
    const QString racine = crochets.racine();
    if (racine.isEmpty()) {
        m_store.publierDiff(std::nullopt, *selection, false);
        return;
    }
    m_store.commencerReleve(*selection);
    const QString chemin = *selection;
    const int delai = timeoutS;
    QPointer<RevueDiff> faible(this);
    QThreadPool::globalInstance()->start([faible, racine, chemin, delai] {
        auto diff = ReleveDiff::relever(racine, chemin, delai);
        std::optional<LignesRevue::Index> index;
        if (diff)
            index = LignesRevue::indexer(*diff);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [faible, chemin, diff = std::move(diff), index = std::move(index)]() mutable {
                if (!faible || faible->crochets.selection() != chemin)
                    return;
                if (diff) {
                    faible->m_indexPret = std::move(index);
                    faible->m_store.publierDiff(std::move(*diff), chemin, false);
                    faible->m_indexPret.reset();
                } else {
                    faible->m_store.publierDiff(std::nullopt, chemin, false, diff.error());
                }
            },
            Qt::QueuedConnection);
    });
}

void RevueDiff::basculerRevueFichiers()
{
    if (!crochets.selection()) {
        m_app.showToast(L(QStringLiteral("Aucun fichier sélectionné.")));
        return;
    }
    m_store.setActif(!m_store.actif());
    m_store.annulerSaisie();
    if (m_store.actif())
        chargerDiffRevue(true);
}

QStringList RevueDiff::fichiersRevue() const
{
    const QString racine = crochets.racine();
    QStringList chemins;
    for (const QString &f : crochets.feuilles())
        chemins.append(f.startsWith(u'/') || racine.isEmpty() ? f : racine + u'/' + f);
    return chemins;
}

void RevueDiff::fichierVoisinRevue(int pas)
{
    const auto voisin = NavigationRevue::voisin(crochets.selection(), fichiersRevue(), pas);
    if (!voisin)
        return;
    crochets.selectionnerFichier(*voisin);
    m_store.annulerSaisie();
    if (m_store.actif())
        chargerDiffRevue(true);
}

void RevueDiff::hunkVoisinRevue(int pas)
{
    const auto &diff = m_store.diff();
    if (!diff || diff->hunks.isEmpty())
        return;
    const int cible = m_store.hunk() + pas;
    if (cible >= 0 && cible < diff->hunks.size())
        m_store.setHunk(cible);
}

// ---- Sending ----

QString RevueDiff::nomAgent(const QString &id) const
{
    for (const AgentFichiers &a : crochets.agentsFichiers())
        if (a.id == id)
            return a.nom;
    return L(QStringLiteral("l'agent"));
}

void RevueDiff::envoyerRevue(const QString &a)
{
    const auto agent = crochets.agentFichiers();
    if (!agent)
        return;
    const QList<CommentaireRevue> lot = m_store.panier(agent->id).aEnvoyer();
    if (lot.isEmpty()) {
        m_app.showToast(L(QStringLiteral("Aucun commentaire à envoyer.")));
        return;
    }
    expedierLotRevue(lot, agent->id, a.isEmpty() ? agent->id : a);
}

void RevueDiff::expedierLotRevue(const QList<CommentaireRevue> &lot, const QString &de, const QString &a)
{
    const QString prompt = PromptRevue::construire(lot);
    if (prompt.isEmpty())
        return;
    const QString nom = nomAgent(a);
    QStringList ids;
    for (const CommentaireRevue &c : lot)
        ids.append(c.id);
    auto aLInstant = std::make_shared<bool>(true);
    QPointer<RevueDiff> faible(this);
    expedierARevue(prompt, a, [faible, aLInstant, ids, de, a, nom](bool pris) {
        if (!faible)
            return;
        RevueDiff &moi = *faible;
        if (!pris) {
            moi.m_app.showToast(Lf(QStringLiteral("%@ ne peut rien recevoir pour l'instant."), nom));
            moi.m_app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Revue refusée · %@"), nom));
            return;
        }
        if (a == de) {
            PanierRevue panier = moi.m_store.panier(de);
            panier.marquerEnvoyes(ids);
            moi.m_store.setPanier(de, panier);
        }
        // A paste confirmed later must not close an entry the user has opened since.
        if (*aLInstant)
            moi.m_store.annulerSaisie();
        moi.m_app.addHistory(QStringLiteral("✓"),
                             Lf(QStringLiteral("Revue → %@ · %lld commentaire(s)"), nom, qint64(ids.size())));
        moi.m_app.showToast(PromptRevue::libelleEnvoi(ids.size(), nom));
    });
    *aLInstant = false;
}

void RevueDiff::expedierARevue(const QString &texte, const QString &a, std::function<void(bool pris)> issue)
{
    if (a.startsWith(QLatin1String("term."))) {
        PosteTerminaux &poste = m_app.posteTerminaux();
        const ResultatEnvoi r = poste.livrerAuTerminal(a, texte, NaturesLivraison::Collage{.avecRetour = true}, false,
                                                       m_app.horloge().maintenant());
        if (std::holds_alternative<ResultatsEnvoi::Refuse>(r)) {
            issue(false);
            return;
        }
        // Queued, or written and not seen on screen yet: the lot counts as sent once the
        // terminal shows it, and stays to send when the delivery fails.
        std::optional<QString> job;
        if (const auto *f = std::get_if<ResultatsEnvoi::EnFile>(&r))
            job = f->id;
        else
            for (const JobLivraison &j : m_app.terminaux().livraisons)
                if (j.session == a && j.texte == texte && std::holds_alternative<EtatsLivraison::AttenteEcho>(j.etat))
                    job = j.id;
        if (!job) {
            issue(true);
            return;
        }
        poste.surLivraison(*job, [issue](const ResultatEnvoi &fin) {
            issue(std::holds_alternative<ResultatsEnvoi::Livre>(fin));
        });
        return;
    }
    if (a.startsWith(QLatin1String("headless-"))) {
        CarteHeadless *carte = m_app.cartesHeadless().carte(a);
        if (!carte || !carte->peutEnvoyer()) {
            issue(false);
            return;
        }
        carte->setChamp(texte);
        AgentHeadless::envoyerConsigneHeadless(m_app, *carte);
        issue(true);
        return;
    }
    if (a.startsWith(QLatin1String("chat."))) {
        issue(crochets.envoyerAuChat && crochets.envoyerAuChat(a, texte));
        return;
    }
    issue(false);
}

// ---- For the view ----

void RevueDiff::ouvrirLigne(int rangee)
{
    if (const LigneDiff *l = m_lignes->ligne(rangee))
        ouvrirCommentaireRevue(*l);
}

void RevueDiff::editer(const QString &id)
{
    for (const CommentaireRevue &c : panierRevue().commentaires)
        if (c.id == id)
            editerCommentaireRevue(c);
}

void RevueDiff::transmettre(const QString &id, const QString &a)
{
    const auto agent = crochets.agentFichiers();
    if (!agent)
        return;
    for (const CommentaireRevue &c : panierRevue().commentaires)
        if (c.id == id)
            expedierLotRevue({c}, agent->id, a);
}

void RevueDiff::basculerPanier()
{
    m_store.setPanierOuvert(!m_store.panierOuvert());
}

QString RevueDiff::nomFichier() const
{
    return QFileInfo(crochets.selection().value_or(QString())).fileName();
}

QString RevueDiff::glypheFichier() const
{
    return NatureApercuVue::glyphe(ApercuFichier::nature(crochets.selection().value_or(QString())));
}

QString RevueDiff::teinteFichier() const
{
    return NatureApercuVue::teinte(ApercuFichier::nature(crochets.selection().value_or(QString())));
}

QString RevueDiff::chiffres() const
{
    const auto &diff = m_store.diff();
    if (!diff) {
        if (m_store.enCours())
            return L(QStringLiteral("relevé du diff…"));
        switch (m_store.sansDiff()) {
        case ReleveDiff::SansDiff::horsDepot:
            return L(QStringLiteral("hors dépôt git"));
        case ReleveDiff::SansDiff::gitAbsent:
            return L(QStringLiteral("git introuvable"));
        case ReleveDiff::SansDiff::disparu:
            return L(QStringLiteral("plus sur le disque"));
        case ReleveDiff::SansDiff::rien:
            break;
        }
        return L(QStringLiteral("aucun changement contre HEAD"));
    }
    QStringList parts;
    const qsizetype hunks = diff->hunks.size();
    if (hunks == 1)
        parts.append(L(QStringLiteral("1 hunk")));
    else if (hunks > 1)
        parts.append(Lf(QStringLiteral("%lld hunks"), qint64(hunks)));
    if (m_lignes->ajouts() > 0)
        parts.append(u'+' + QString::number(m_lignes->ajouts()));
    if (m_lignes->retraits() > 0)
        parts.append(QStringLiteral("−") + QString::number(m_lignes->retraits()));
    parts.append(libelle(diff->genre));
    return parts.join(QStringLiteral(" · "));
}

int RevueDiff::comptePanier() const
{
    return int(panierRevue().commentaires.size());
}

int RevueDiff::compteAEnvoyer() const
{
    return int(panierRevue().compteAEnvoyer());
}

QString RevueDiff::textePanier() const
{
    const int n = comptePanier();
    return n == 1 ? L(QStringLiteral("1 commentaire")) : Lf(QStringLiteral("%lld commentaires"), qint64(n));
}

QString RevueDiff::libelleEnvoi() const
{
    const auto agent = crochets.agentFichiers();
    return PromptRevue::libelleEnvoi(compteAEnvoyer(), agent ? agent->nom : L(QStringLiteral("l'agent")));
}

QVariantList RevueDiff::autresAgents() const
{
    const auto agent = crochets.agentFichiers();
    QVariantList liste;
    for (const AgentFichiers &a : crochets.agentsFichiers())
        if (!agent || a.id != agent->id)
            liste.append(QVariantMap{{QStringLiteral("id"), a.id},
                                     {QStringLiteral("nom"), a.nom},
                                     {QStringLiteral("symbole"), a.symbole}});
    return liste;
}

QVariantMap RevueDiff::pourVue(const CommentaireRevue &c)
{
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("ancre"), c.fichier + u':' + QString::number(c.ligne)},
            {QStringLiteral("etat"), toRaw(c.etat)},
            {QStringLiteral("libelle"), libelle(c.etat)},
            {QStringLiteral("texte"), c.texte}};
}

QVariantList RevueDiff::commentairesPanier() const
{
    QVariantList liste;
    for (const CommentaireRevue &c : PanierRevue::trier(panierRevue().commentaires))
        liste.append(pourVue(c));
    return liste;
}

QString RevueDiff::messageCorps() const
{
    const auto &diff = m_store.diff();
    if (m_store.enCours())
        return L(QStringLiteral("Relevé du diff…"));
    if (crochets.racine().isEmpty())
        return L(QStringLiteral("Pas de worktree local : rien à comparer ici."));
    if (!diff) {
        switch (m_store.sansDiff()) {
        case ReleveDiff::SansDiff::horsDepot:
            return L(QStringLiteral("Ce dossier n'est pas un dépôt git : pas de diff contre HEAD."));
        case ReleveDiff::SansDiff::gitAbsent:
            return L(QStringLiteral("git est introuvable sur cette machine : pas de diff à montrer."));
        case ReleveDiff::SansDiff::disparu:
            return L(QStringLiteral("Ce fichier n'est plus sur le disque : rien à comparer."));
        case ReleveDiff::SansDiff::rien:
            break;
        }
        return L(QStringLiteral("Aucun changement contre HEAD."));
    }
    if (diff->genre == GenreFichierDiff::binaire)
        return L(QStringLiteral("Fichier binaire — git ne montre pas ses lignes."));
    if (!diff->hunks.isEmpty())
        return QString();
    if (diff->genre == GenreFichierDiff::renomme)
        return Lf(QStringLiteral("Renommé : %@ → %@"), diff->ancien, diff->nouveau);
    return L(QStringLiteral("Aucun changement contre HEAD."));
}

QString RevueDiff::symboleCorps() const
{
    const auto &diff = m_store.diff();
    if (m_store.enCours())
        return QStringLiteral("clock");
    if (crochets.racine().isEmpty() || (!diff && m_store.sansDiff() == ReleveDiff::SansDiff::horsDepot))
        return QStringLiteral("questionmark.folder");
    if (!diff && m_store.sansDiff() == ReleveDiff::SansDiff::gitAbsent)
        return QStringLiteral("exclamationmark.triangle.fill");
    if (diff && diff->genre == GenreFichierDiff::binaire)
        return QStringLiteral("shippingbox");
    return QStringLiteral("equal.circle");
}

QString RevueDiff::titreAccessible() const
{
    return Lf(QStringLiteral("Revue de %@"), nomFichier());
}

bool RevueDiff::raccourcisEnPortee() const
{
    return m_store.actif() && m_app.fenetres().focusId() == QLatin1String(idFenetreFichiers) && !m_store.ancre();
}
