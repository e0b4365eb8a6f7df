#include "terminals/PosteTerminaux.h"

#include "headless/JalonsTerminaux.h"
#include "headless/StatutsExacts.h"
#include "kit/texte/Graphemes.h"
#include "kit/transfer/BecqueeRetour.h"
#include "kit/voice/AnnonceVoix.h"
#include "settings/ReglageResumes.h"
#include "shell/ChronoPerf.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/LectureEcran.h"
#include "terminals/ResumeParle.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int lignesBasses = 14;
constexpr int lignesExtrait = 24;
constexpr qint64 fenetreRepeinteMs = 5000;
constexpr qint64 travailAnnonceMs = qint64(FinDActiviteDurable::minimumTravail * 1000);
constexpr int maxFichiers = 8;

QString nomDeDossier(const QString &dossier)
{
    return QFileInfo(QDir::cleanPath(dossier)).fileName();
}

} // namespace

PosteTerminaux::Cadence PosteTerminaux::cadence(bool modeleLocal, bool cerveau, const QString &reglage)
{
    Cadence c;
    if (modeleLocal)
        c = {ModeResume::local, 5, 3};
    else if (cerveau)
        c = {ModeResume::cascade, 30, 8};
    else
        c = {ModeResume::aucun, 5, 3};
    if (reglage == u"eco") {
        c.intervalle *= 3;
        c.seuil *= 2;
    } else if (reglage == u"vive") {
        c.intervalle = std::max(2.0, c.intervalle / 2);
        c.seuil /= 2;
    }
    return c;
}

void PosteTerminaux::tickTerminaux(const QDateTime &maintenant)
{
    const std::uint64_t t0 = ChronoPerf::actif() ? ChronoPerf::maintenant() : 0;
    TerminauxStore &store = m_app.terminaux();
    const QList<SessionTerminal> sessions = store.sessions();

    if (!sessions.isEmpty()) {
        const QString reglage = ReglageResumes::cadence() ? ReglageResumes::toRaw(*ReglageResumes::cadence())
                                                          : QString();
        const Cadence rythme = cadence(crochets.modeleLocal(), crochets.cerveauDisponible(), reglage);
        const bool resumes = ReglageResumes::actifs();

        for (const SessionTerminal &avant : sessions) {
            const QString id = avant.sessionId;
            const std::shared_ptr<SurfaceTerminal> surface = store.surface(id);
            if (!surface || !store.index(id))
                continue;
            const QString texte = surface->tampon();
            const GrilleTerminal grille = surface->grille();
            const quint64 clef = ActiviteTerminal::empreinte(texte);
            const bool inchange = m_clefsTampons.contains(id) && m_clefsTampons.value(id) == clef && avant.grille &&
                                  avant.grille->cols == grille.cols && avant.grille->rows == grille.rows;
            m_clefsTampons.insert(id, clef);

            SessionTerminal s = *store.session(id);
            bool nouvelleQuestion = false;
            if (!inchange) {
                const QString utile = ActiviteTerminal::ecranUtile(texte, s.tmux);
                const quint64 empreinte = ActiviteTerminal::empreinte(utile);
                const bool grilleChangee = s.grille && (s.grille->cols != grille.cols || s.grille->rows != grille.rows);
                if ((!s.grille && s.rebranchee) || grilleChangee)
                    s.repeinteJusqua = maintenant.addMSecs(fenetreRepeinteMs);
                s.grille = grille;
                if (empreinte != s.empreinte) {
                    s.empreinte = empreinte;
                    // The first change after a resize is the terminal repainting itself.
                    if (s.repeinteJusqua && maintenant < *s.repeinteJusqua) {
                        s.repeinteJusqua.reset();
                        if (s.rebranchee && !s.derniereActivite && !m_ecranRetrouve.contains(id))
                            m_ecranRetrouve.insert(id, maintenant);
                    } else {
                        s.derniereActivite = maintenant;
                        ++s.changements;
                    }
                }
                if (grilleChangee) {
                    // Cut to its new size, the screen keeps the top rows of the old one until
                    // the program has repainted: a question or a working line at the bottom
                    // is missing from it. What the agent shows is read at the next pass,
                    // changed or not.
                    m_clefsTampons.remove(id);
                } else {
                    s.demande = crochets.lireApprobation(utile, s.cli.id);
                    s.fichiers = BecqueeRetour::chemins(texte, maxFichiers);
                    s.afficheTravail = ActiviteTerminal::afficheTravail(texte, s.cli.id, lignesBasses);
                    const bool demandait = s.attendReponse || s.etatEcran == EtatEcran::feuVert;
                    s.etatEcran = LectureEcran::classer(texte, s.cli.id, lignesBasses);
                    const bool attend = ActiviteTerminal::demandeUneReponse(texte, s.cli.id, lignesBasses);
                    nouvelleQuestion = attend && !s.attendReponse;
                    s.attendReponse = attend;
                    const bool demande = s.attendReponse || s.etatEcran == EtatEcran::feuVert;
                    if (demandait && !demande)
                        m_app.statutsExacts().questionQuittee(id, maintenant);
                    else if (demande)
                        m_app.statutsExacts().questionPosee(id);
                }
            }
            const bool vientDEtrePret = !s.preteA && verdictPret(s, maintenant) == VerdictPret::pret;
            if (vientDEtrePret)
                s.preteA = maintenant;
            store.modifier(id, [&](SessionTerminal &x) { x = s; });

            if (nouvelleQuestion) {
                crochets.appelerLAppeau({.titre = Lf(QStringLiteral("%@ a besoin de vous"), s.nom),
                                         .corps = Lf(QStringLiteral("%@ attend une réponse dans sa fenêtre."),
                                                     s.cli.titre),
                                         .session = s.tmux,
                                         .hote = s.hote ? std::optional(s.hote->nom) : std::nullopt,
                                         .etat = EvenementAppeau::Etat::besoin,
                                         .merite = true,
                                         .urgence = true});
                if (ServicesTerminaux *services = store.services())
                    services->jouerSon(ServicesTerminaux::Son::attention);
                emit besoinDeVous(id);
            }

            // Working spans: the end of a long one is announced.
            const FenetreEtat etat = store.etatTerminal(id, maintenant);
            const SessionTerminal apres = *store.session(id);
            JalonsTerminaux::jalonnerTour(m_app, id, etat,
                                          apres.cwd.isEmpty() ? std::nullopt : std::optional(apres.cwd));
            if (etat == FenetreEtat::travaille) {
                // A tool that starts moves its screen before it shows anything it is known
                // by: that is no work of its own.
                const bool demarre =
                    CycleTerminal::estVivant(apres.vie) && !apres.preteA && apres.etatEcran == EtatEcran::inconnu;
                if (!apres.travailleDepuis && !demarre)
                    store.modifier(id, [&](SessionTerminal &x) { x.travailleDepuis = maintenant; });
            } else if (apres.travailleDepuis) {
                const qint64 dureeMs = apres.travailleDepuis->msecsTo(maintenant);
                store.modifier(id, [](SessionTerminal &x) { x.travailleDepuis.reset(); });
                // An agent that stops to ask has not finished: it waits, and its question is
                // announced on its own.
                if (dureeMs >= travailAnnonceMs && etat == FenetreEtat::idle)
                    crochets.annoncerAuHarlune(
                        AnnonceVoix::aFini(apres.nom, ResumeParle::court(apres.titre, apres.resume, 90)));
            }

            if (!resumes)
                continue;
            ResumesVivants::Suivi suivi = m_suivis.value(id);
            // The summary given at opening says the agent is starting: once it is ready, the
            // screen's own pair replaces it at once, without a model, until a refresh is due.
            // A delivery may have seen it ready first.
            if (apres.preteA && !suivi.enVol && !suivi.derniereMaj && !m_resumesOuvertureRemplaces.contains(id)) {
                m_resumesOuvertureRemplaces.insert(id);
                const ResumesVivants::TitreResume repli = ResumesVivants::repliTampon(
                    ActiviteTerminal::extraitLisible(texte, lignesExtrait), nomDeDossier(apres.cwd), apres.cli.id);
                appliquerResumeTerminal(id, repli.titre, repli.resume, SourceResume::deterministe);
            }
            if (suivi.enVol || apres.changements - suivi.evenementsVus < rythme.seuil ||
                (suivi.derniereMaj && suivi.derniereMaj->msecsTo(maintenant) < qint64(rythme.intervalle * 1000)))
                continue;
            const QString extrait = ActiviteTerminal::extraitLisible(texte, lignesExtrait);
            const ResumesVivants::TitreResume repli =
                ResumesVivants::repliTampon(extrait, nomDeDossier(apres.cwd), apres.cli.id);
            if (rythme.mode == ModeResume::aucun) {
                appliquerResumeTerminal(id, repli.titre, repli.resume, SourceResume::deterministe);
                m_suivis.insert(id, {maintenant, apres.changements, false});
            } else {
                m_suivis.insert(id, {suivi.derniereMaj, apres.changements, true});
                resumer(rythme.mode, id, apres.cli, extrait, repli);
            }
        }

        pomperLivraisons(maintenant);
        QPointer<AppState> app = m_appFaible;
        m_gouverneur.passe(
            maintenant,
            [app](const QString &id) {
                const auto s = app ? app->terminaux().session(id) : std::nullopt;
                return s && s->preteA.has_value();
            },
            [app](const QString &id) {
                const auto s = app ? app->terminaux().session(id) : std::nullopt;
                return s && CycleTerminal::estVivant(s->vie);
            });
        suivreDemarrages();
    }

    crochets.passeAnnonces(maintenant);
    crochets.evaluerAttentes(maintenant);
    if (t0)
        ChronoPerf::ecrire(QStringLiteral("tui.tick"), double(ChronoPerf::maintenant() - t0) / 1e6,
                           {{QStringLiteral("n"), qint64(sessions.size())}});
}

QCoro::Task<void> PosteTerminaux::resumer(ModeResume mode, QString session, AgentCLI cli, QString extrait,
                                          ResumesVivants::TitreResume repli)
{
    QPointer<PosteTerminaux> moi(this);
    std::optional<ResumesVivants::TitreResume> produit;
    if (mode == ModeResume::local || (mode == ModeResume::cascade && crochets.cerveauDisponible()))
        produit = co_await crochets.produireResume(mode, session, cli, extrait);
    if (!moi)
        co_return;
    const SourceResume source = !produit                    ? SourceResume::deterministe
                                : mode == ModeResume::local ? SourceResume::local
                                                            : SourceResume::cascade;
    const QString titre = produit ? produit->titre.trimmed() : QString();
    const QString resume = produit ? produit->resume.trimmed() : QString();
    moi->appliquerResumeTerminal(session,
                                 titre.isEmpty() ? repli.titre : ResumesVivants::titreCourt(titre, 5),
                                 resume.isEmpty() ? repli.resume : Graphemes::debut(resume, 220), source);
    ResumesVivants::Suivi suivi = moi->m_suivis.value(session);
    suivi.enVol = false;
    suivi.derniereMaj = moi->m_app.horloge().maintenant();
    moi->m_suivis.insert(session, suivi);
}

void PosteTerminaux::appliquerResumeTerminal(const QString &id, const QString &titre, const QString &resume,
                                             SourceResume source)
{
    m_app.terminaux().modifier(id, [&](SessionTerminal &s) {
        s.titre = titre;
        s.resume = resume;
        s.sourceResume = source;
    });
}

QString PosteTerminaux::resumerTerminalALaVoix(const std::optional<QString> &nom, bool parle)
{
    TerminauxStore &store = m_app.terminaux();
    std::optional<SessionTerminal> cible;
    const bool nomme = nom && !nom->trimmed().isEmpty();
    if (nomme) {
        cible = store.terminalNomme(*nom);
    } else {
        if (const auto &focus = m_app.fenetres().focusId())
            cible = store.session(*focus);
        if (!cible && store.dernierRegarde())
            cible = store.session(*store.dernierRegarde());
        if (!cible && !store.sessions().isEmpty())
            cible = store.sessions().last();
    }
    if (!cible) {
        const QString phrase = nomme ? Lf(QStringLiteral("Je ne trouve aucune session nommée %@."), *nom)
                                     : L(QStringLiteral("Aucun agent n'est ouvert."));
        if (parle)
            m_app.say(phrase);
        return phrase;
    }
    std::optional<QString> extrait;
    if (const auto surface = store.surface(cible->sessionId))
        extrait = ActiviteTerminal::extraitLisible(surface->tampon(), 40);
    const QString phrase = ResumeParle::enonce(cible->nom, cible->titre, cible->resume, extrait, cible->cli.id);
    store.setDernierRegarde(cible->sessionId);
    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("%@ — %@"), cible->nom, phrase));
    m_app.showToast(phrase);
    if (parle)
        m_app.say(phrase);
    return phrase;
}
