#include "transcripts/ConversationJournal.h"

#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/RenduConversation.h"
#include "transcripts/SuiveurJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

// ---- ModeleBlocs ----

int ModeleBlocs::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocs.size());
}

QVariant ModeleBlocs::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_blocs.size())
        return {};
    const BlocACP::Bloc &bloc = m_blocs.at(index.row());
    switch (role) {
    case IdRole:
        return BlocACP::id(bloc);
    case GenreRole:
        return BlocACP::genre(bloc);
    case TexteRole:
        if (const auto *m = std::get_if<BlocACP::Moi>(&bloc))
            return m->texte;
        if (const auto *t = std::get_if<BlocACP::TropLongue>(&bloc))
            return Lf(QStringLiteral("Entrée trop longue (%@ Mo), non affichée"),
                      QString::number(std::max<qint64>(1, (t->octets + 512 * 1024) / (1024 * 1024))));
        if (const auto *p = std::get_if<BlocACP::Prose>(&bloc))
            return p->texte;
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            return r->pensee;
        return {};
    case TitreRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->titre;
        return {};
    case RequeteRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->requete;
        return {};
    case VerdictRole:
        if (const auto *p = std::get_if<BlocACP::Permission>(&bloc))
            return p->verdict.value_or(QString());
        return {};
    case ReponseRole:
        if (const auto *p = std::get_if<BlocACP::Prose>(&bloc))
            return RenduConversation::morceauxPourVue(p->texte, m_couleurCode);
        return QVariantList();
    case ResumeRole:
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            return RenduConversation::resume(r->outils);
        return {};
    case OutilsRole: {
        QVariantList outils;
        if (const auto *r = std::get_if<BlocACP::Raisonnement>(&bloc))
            for (const OutilACP &o : r->outils)
                outils.push_back(QVariantMap{{QStringLiteral("titre"), o.titre},
                                             {QStringLiteral("genre"), o.genre},
                                             {QStringLiteral("etat"), o.etat},
                                             {QStringLiteral("symbole"), o.symbole()},
                                             {QStringLiteral("teinte"), o.teinte()},
                                             {QStringLiteral("chemin"), o.chemin.value_or(QString())}});
        return outils;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleBlocs::roleNames() const
{
    return {{IdRole, "blocId"},       {GenreRole, "genre"},   {TexteRole, "texte"},
            {OutilsRole, "outils"},   {TitreRole, "titre"},   {VerdictRole, "verdict"},
            {ReponseRole, "reponse"}, {ResumeRole, "resume"}, {RequeteRole, "requete"}};
}

void ModeleBlocs::setCouleurCode(const QString &couleur)
{
    if (couleur == m_couleurCode)
        return;
    m_couleurCode = couleur;
    emit couleurCodeChanged();
    if (!m_blocs.isEmpty())
        emit dataChanged(index(0), index(int(m_blocs.size() - 1)), {ReponseRole});
}

const BlocACP::Bloc *ModeleBlocs::dernier() const
{
    if (!m_lotEnCours.isEmpty())
        return &m_lotEnCours.last();
    return m_blocs.isEmpty() ? nullptr : &m_blocs.last();
}

qsizetype ModeleBlocs::poids(const BlocACP::Bloc &bloc)
{
    // A block's own record counts too, so that many empty ones are bounded as well.
    constexpr qsizetype fixe = 32;
    return std::visit(
        [](const auto &b) -> qsizetype {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, BlocACP::Moi> || std::is_same_v<T, BlocACP::Prose>)
                return fixe + b.texte.size();
            else if constexpr (std::is_same_v<T, BlocACP::Raisonnement>) {
                qsizetype n = fixe + b.pensee.size();
                for (const OutilACP &o : b.outils)
                    n += fixe + o.id.size() + o.titre.size() + o.chemin.value_or(QString()).size();
                return n;
            } else if constexpr (std::is_same_v<T, BlocACP::Permission>)
                return fixe + b.titre.size();
            else
                return fixe;
        },
        bloc);
}

void ModeleBlocs::borner(qsizetype blocs, qsizetype caracteres)
{
    m_blocsMax = std::max<qsizetype>(1, blocs);
    m_caracteresMax = caracteres;
    elaguer();
}

void ModeleBlocs::elaguer()
{
    // Past the bounds with `partis` of the oldest blocks gone.
    const auto trop = [this](qsizetype partis) {
        const qsizetype restent = m_blocs.size() + m_lotEnCours.size() - partis;
        return restent > 1 && (restent > m_blocsMax || m_poids > m_caracteresMax);
    };
    qsizetype vus = 0;
    while (vus < m_blocs.size() && trop(vus))
        m_poids -= poids(m_blocs.at(vus++));
    // Then the batch's own oldest blocks, never shown.
    qsizetype lot = 0;
    while (lot < m_lotEnCours.size() && trop(vus + lot))
        m_poids -= poids(m_lotEnCours.at(lot++));
    if (vus + lot == 0)
        return;
    if (vus > 0) {
        beginRemoveRows({}, 0, int(vus - 1));
        m_blocs.remove(0, vus);
        endRemoveRows();
    }
    m_lotEnCours.remove(0, lot);
    m_omis += vus + lot;
    emit omisChanged();
}

void ModeleBlocs::vider()
{
    m_lotEnCours.clear();
    m_poids = 0;
    if (std::exchange(m_omis, 0) > 0)
        emit omisChanged();
    if (m_blocs.isEmpty())
        return;
    beginResetModel();
    m_blocs.clear();
    endResetModel();
}

void ModeleBlocs::ajouter(const BlocACP::Bloc &bloc)
{
    m_poids += poids(bloc);
    if (m_lot) {
        m_lotEnCours.push_back(bloc);
        return;
    }
    beginInsertRows({}, int(m_blocs.size()), int(m_blocs.size()));
    m_blocs.push_back(bloc);
    endInsertRows();
    elaguer();
}

void ModeleBlocs::remplacerDernier(const BlocACP::Bloc &bloc)
{
    if (!m_lotEnCours.isEmpty()) {
        m_poids += poids(bloc) - poids(m_lotEnCours.last());
        m_lotEnCours.last() = bloc;
    } else {
        remplacer(m_blocs.size() - 1, bloc);
        elaguer();
    }
}

void ModeleBlocs::fermerLot()
{
    m_lot = false;
    if (m_lotEnCours.isEmpty())
        return;
    // The blocks past the bounds leave before the batch comes in: the views never make rows
    // for blocks let go at once.
    elaguer();
    if (m_lotEnCours.isEmpty())
        return;
    beginInsertRows({}, int(m_blocs.size()), int(m_blocs.size() + m_lotEnCours.size() - 1));
    m_blocs.append(std::move(m_lotEnCours));
    m_lotEnCours.clear();
    endInsertRows();
}

void ModeleBlocs::remplacer(qsizetype rang, const BlocACP::Bloc &bloc)
{
    m_poids += poids(bloc) - poids(m_blocs.at(rang));
    m_blocs[rang] = bloc;
    const QModelIndex i = index(int(rang));
    emit dataChanged(i, i);
}

// ---- ConversationJournal ----

ConversationJournal::ConversationJournal(const SourceJournal &source, QString base, Horloge &horloge,
                                         QObject *parent)
    : QObject(parent), m_source(source),
      m_suiveur(new SuiveurJournal(source, std::move(base), horloge, this)), m_taille(source.tailleParDefaut),
      m_etat(L(QStringLiteral("en attente d'une session"))), m_horloge(horloge)
{
    m_blocs.borner(blocsMax, caracteresMax);
    connect(&m_blocs, &ModeleBlocs::omisChanged, this, &ConversationJournal::plusAnciensChanged);
}

ConversationJournal::~ConversationJournal() = default;

namespace {
QString nomDans(const QString &sessionId)
{
    return QStringLiteral("journal:") + sessionId;
}
} // namespace

ConversationJournal *ConversationJournal::existante(AppState &app, const QString &sessionId)
{
    return app.findChild<ConversationJournal *>(nomDans(sessionId), Qt::FindDirectChildrenOnly);
}

ConversationJournal &ConversationJournal::partagee(AppState &app, const SourceJournal &source)
{
    const QString nom = QStringLiteral("spike:") + source.id;
    if (auto *c = app.findChild<ConversationJournal *>(nom, Qt::FindDirectChildrenOnly))
        return *c;
    auto *c = new ConversationJournal(source, app.dossierEtat(), app.horloge(), &app);
    c->setObjectName(nom);
    // The file is found after the window asked: the terminal that writes it is known only then.
    QObject::connect(c, &ConversationJournal::suiviChanged, &app,
                     [etat = &app, c] { actualiserFenetre(*etat, *c); });
    return *c;
}

void ConversationJournal::actualiserFenetre(AppState &app, ConversationJournal &c)
{
    const std::optional<QString> dossier = app.geo().dossierDeSceneCourante();
    c.viser(dossier, std::nullopt);
    c.demarrer();
    const QString voulu = dossier ? QDir::cleanPath(*dossier) : QString();
    const std::optional<QString> suivi = c.suiveur().courant();
    std::optional<SessionTerminal> choisie;
    for (const SessionTerminal &s : app.terminaux().sessions()) {
        if (s.cli.id != c.source().cliId || (dossier && QDir::cleanPath(s.cwd) != voulu))
            continue;
        if (suivi && CibleJournal::chemin(app.dossierEtat(), s.sessionId) == suivi) {
            choisie = s;
            break;
        }
        if (!choisie)
            choisie = s;
    }
    if (!choisie) {
        c.brancher(std::nullopt, {});
        return;
    }
    QPointer<AppState> faible(&app);
    const QString id = choisie->sessionId;
    c.brancher(choisie->nom.isEmpty() ? id : choisie->nom, [faible, id](const QString &texte) {
        if (!faible)
            return false;
        const ResultatEnvoi r = faible->posteTerminaux().livrerAuTerminal(
            id, texte, NaturesLivraison::Collage{true}, false, faible->horloge().maintenant());
        return !std::holds_alternative<ResultatsEnvoi::Refuse>(r);
    });
}

ConversationJournal *ConversationJournal::pour(AppState &app, const QString &sessionId, const QString &cliId)
{
    const SourceJournal *source = SourceJournal::pour(cliId);
    if (!source)
        return nullptr;
    if (auto *c = existante(app, sessionId))
        return c;
    auto *c = new ConversationJournal(*source, app.dossierEtat(), app.horloge(), &app);
    c->setObjectName(nomDans(sessionId));
    return c;
}

QString ConversationJournal::chantierCourt() const
{
    if (m_chantier.isEmpty())
        return L(QStringLiteral("—"));
    return QFileInfo(m_chantier).fileName();
}

QString ConversationJournal::invite() const
{
    if (m_nomCible)
        return Lf(QStringLiteral("Écrire à %@…"), *m_nomCible);
    if (m_tmux)
        return Lf(QStringLiteral("Écrire à %@…"), m_tmux->session);
    return L(QStringLiteral("Aucun terminal ici — lecture seule"));
}

QString ConversationJournal::plusAnciens() const
{
    const qint64 n = m_blocs.omis();
    if (n == 0)
        return {};
    return n == 1
               ? L(QStringLiteral("1 entrée plus ancienne n'est plus affichée"))
               : Lf(QStringLiteral("%@ entrées plus anciennes ne sont plus affichées"), QString::number(n));
}

QString ConversationJournal::reflexion() const
{
    return L(QStringLiteral("Réflexion"));
}

QString ConversationJournal::infobulle() const
{
    return L(QStringLiteral("Conversation — spike, le journal de la session vivante"));
}

void ConversationJournal::setSaisie(const QString &saisie)
{
    if (saisie == m_saisie)
        return;
    m_saisie = saisie;
    emit saisieChanged();
}

void ConversationJournal::setEtat(const QString &cle)
{
    const QString texte = L(cle);
    if (texte == m_etat)
        return;
    m_etat = texte;
    emit etatChanged();
}

void ConversationJournal::setEnVol(bool enVol)
{
    if (enVol == m_enVol)
        return;
    m_enVol = enVol;
    emit enVolChanged();
}

void ConversationJournal::setJetons(qint64 jetons)
{
    if (jetons == m_jetons)
        return;
    m_jetons = jetons;
    emit jetonsChanged();
}

void ConversationJournal::setTaille(qint64 taille)
{
    if (taille == m_taille)
        return;
    m_taille = taille;
    emit tailleChanged();
}

void ConversationJournal::sonder()
{
    m_suiveur->sonder([moi = QPointer(this)](bool trouve) {
        if (moi)
            moi->setEtat(trouve ? QStringLiteral("à l'écoute") : QStringLiteral("session non identifiée"));
    });
}

void ConversationJournal::viser(const std::optional<QString> &dossier, const std::optional<QString> &session)
{
    const auto normal = [](const std::optional<QString> &d) {
        return d ? std::optional(QDir::cleanPath(*d)) : std::nullopt;
    };
    if (normal(dossier) == normal(m_suiveur->dossier) && session == m_suiveur->session)
        return;
    m_suiveur->dossier = dossier;
    m_suiveur->session = session;
    m_blocs.vider();
    m_prochainId = 0;
    setEnVol(false);
    setJetons(0);
    if (!m_chantier.isEmpty()) {
        m_chantier.clear();
        emit chantierChanged();
    }
    if (m_tmux) {
        m_tmux.reset();
        emit nomCibleChanged();
    }
    sonder();
}

void ConversationJournal::chercherTmux()
{
    if (m_tmux) {
        m_tmux.reset();
        emit nomCibleChanged();
    }
    if (m_livrer)
        return;
    TmuxCodex::chercher(m_chantier,
                        [moi = QPointer(this), chantier = m_chantier](std::optional<TmuxCodex::Cible> c) {
                            // Answered for a folder since left, or a terminal took the replies meanwhile.
                            if (!moi || moi->m_chantier != chantier || moi->m_livrer || !c)
                                return;
                            moi->m_tmux = c;
                            emit moi->nomCibleChanged();
                            moi->setEtat(QStringLiteral("à l'écoute"));
                        });
}

void ConversationJournal::brancher(const std::optional<QString> &nom, Livrer livrer)
{
    const bool avait = bool(m_livrer);
    m_livrer = std::move(livrer);
    if (nom != m_nomCible || avait != bool(m_livrer)) {
        m_nomCible = nom;
        emit nomCibleChanged();
    }
}

void ConversationJournal::demarrer()
{
    if (m_demarre)
        return;
    m_demarre = true;
    m_suiveur->surFichier = [moi = QPointer(this)](const QString &) {
        if (!moi)
            return;
        moi->m_blocs.vider();
        moi->m_prochainId = 0;
        moi->setEnVol(false);
        moi->setEtat(QStringLiteral("à l'écoute"));
        emit moi->suiviChanged();
    };
    // A handover's new blocks reach the views as one insertion.
    m_suiveur->surEvenements = [moi = QPointer(this)](const EvenementsJournal &evenements) {
        if (!moi)
            return;
        moi->m_blocs.ouvrirLot();
        for (const auto &e : evenements)
            moi->absorber(e);
        moi->m_blocs.fermerLot();
    };
    m_suiveur->demarrer();
    sonder();
}

void ConversationJournal::arreter()
{
    m_suiveur->arreter();
}

void ConversationJournal::absorber(const EvenementRollout::Evenement &evenement)
{
    using namespace EvenementRollout;
    const BlocACP::Bloc *bloc = m_blocs.dernier();
    const BlocACP::Raisonnement *dernier = bloc ? std::get_if<BlocACP::Raisonnement>(bloc) : nullptr;
    const bool cible = aUneCible();
    std::visit(
        [&](const auto &e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Chantier>) {
                if (e.dossier == m_chantier)
                    return;
                m_chantier = e.dossier;
                emit chantierChanged();
                chercherTmux();
                setEtat(aUneCible() ? QStringLiteral("à l'écoute") : QStringLiteral("lecture seule"));
            } else if constexpr (std::is_same_v<T, Moi>) {
                if (!e.texte.isEmpty())
                    m_blocs.ajouter(BlocACP::Moi{nouvelId(), e.texte});
            } else if constexpr (std::is_same_v<T, Prose>) {
                if (!e.texte.isEmpty())
                    m_blocs.ajouter(BlocACP::Prose{nouvelId(), e.texte});
            } else if constexpr (std::is_same_v<T, Pensee>) {
                if (dernier) {
                    BlocACP::Raisonnement r = *dernier;
                    r.pensee = r.pensee.isEmpty() ? e.texte : r.pensee + QStringLiteral("\n\n") + e.texte;
                    m_blocs.remplacerDernier(r);
                } else {
                    m_blocs.ajouter(BlocACP::Raisonnement{nouvelId(), e.texte, {}});
                }
            } else if constexpr (std::is_same_v<T, Outil>) {
                const OutilACP outil{e.id, e.genre, e.titre, e.etat, e.chemin};
                if (dernier) {
                    BlocACP::Raisonnement r = *dernier;
                    r.outils.push_back(outil);
                    m_blocs.remplacerDernier(r);
                } else {
                    m_blocs.ajouter(BlocACP::Raisonnement{nouvelId(), QString(), {outil}});
                }
            } else if constexpr (std::is_same_v<T, TourFin>) {
                setEnVol(false);
                setEtat(cible ? QStringLiteral("prêt") : QStringLiteral("lecture seule"));
            } else if constexpr (std::is_same_v<T, Usage>) {
                setJetons(e.utilise);
                qint64 taille = m_taille;
                if (e.taille > 0)
                    taille = e.taille;
                if (taille < m_jetons)
                    taille = m_jetons > 200000 ? 1000000 : 200000;
                setTaille(taille);
            } else if constexpr (std::is_same_v<T, TourDebut>) {
                setEnVol(true);
                setEtat(QStringLiteral("travaille…"));
            } else if constexpr (std::is_same_v<T, TropLongue>) {
                m_blocs.ajouter(BlocACP::TropLongue{nouvelId(), e.octets});
            }
        },
        evenement);
}

void ConversationJournal::envoyer()
{
    const QString texte = m_saisie.trimmed();
    if (texte.isEmpty() || !aUneCible())
        return;
    setSaisie(QString());
    // Refused: the text is not lost, it waits in the field.
    const auto refuse = [this, texte] {
        setSaisie(m_saisie.isEmpty() ? texte : texte + u'\n' + m_saisie);
        setEtat(QStringLiteral("envoi refusé"));
    };
    if (m_livrer) {
        if (m_livrer(texte))
            setEtat(QStringLiteral("envoyé…"));
        else
            refuse();
        return;
    }
    m_etat = Lf(QStringLiteral("envoyé à %@…"), m_tmux->session);
    emit etatChanged();
    TmuxCodex::envoyer(texte, m_tmux->pane, this, m_horloge, [moi = QPointer(this), refuse](bool ok) {
        if (moi && !ok)
            refuse();
    });
}
