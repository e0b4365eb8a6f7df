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
    return m_blocs.plusAnciens();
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
    const bool cible = aUneCible();
    m_blocs.plier(evenement, m_prochainId);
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
