#include "terminals/PosteTerminaux.h"

#include "headless/StatutsExacts.h"
#include "kit/agents/SaisieTerminal.h"
#include "kit/temps/Horloge.h"
#include "kit/texte/Graphemes.h"
#include "kit/transfer/Becquee.h"
#include "kit/voice/LectureDepuisPrompt.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <algorithm>

namespace {

bool estCollage(const NatureLivraison &nature)
{
    return std::holds_alternative<NaturesLivraison::Collage>(nature);
}

QString aTaper(const JobLivraison &job)
{
    if (const auto *c = std::get_if<NaturesLivraison::Collage>(&job.nature))
        return SaisieTerminal::collage(job.texte, c->avecRetour);
    return Becquee::insertion(job.texte);
}

QString extrait(const QString &texte)
{
    return Graphemes::debut(texte, LivreurTuning::longueurExtrait);
}

// A program that never asked for bracketed paste takes each line break as typed Return and runs
// that line at once: a text of several lines may reach it only when it is to be submitted anyway.
bool lignesPartiraientSeules(const JobLivraison &job, const SurfaceTerminal &surface)
{
    const auto *c = std::get_if<NaturesLivraison::Collage>(&job.nature);
    return c && !c->avecRetour && !surface.collageEncadre() && SaisieTerminal::nettoyer(job.texte).contains(u'\n');
}

// The bottom lines where an agent's question is looked for, as the tick does.
constexpr int lignesQuestion = 14;

qint64 secondesEnMs(double s)
{
    return qint64(std::llround(s * 1000));
}

} // namespace

ResultatEnvoi PosteTerminaux::livrerAuTerminal(const QString &id, const QString &texte, const NatureLivraison &nature,
                                               bool parle, const QDateTime &maintenant)
{
    TerminauxStore &store = m_app.terminaux();
    if (!store.index(id) || !monterSurfaceTerminal(id))
        return ResultatsEnvoi::Refuse{L(QStringLiteral("cette session n'existe plus"))};
    const SessionTerminal session = *store.session(id);
    if (CycleTerminal::estFini(session.vie)) {
        if (parle)
            m_app.say(Lf(QStringLiteral("La session %@ est terminée."), session.nom));
        return ResultatsEnvoi::Refuse{Lf(QStringLiteral("la session %@ est terminée"), session.nom)};
    }
    JobLivraison job = JobLivraison::nouveau(id, texte, nature, maintenant);
    if (aTaper(job).isEmpty())
        return ResultatsEnvoi::Refuse{L(QStringLiteral("il n'y a rien à envoyer"))};
    store.livraisons.append(job);
    emit livraisonsChangees(id);
    pomper(id, maintenant, parle);
    for (const JobLivraison &j : store.livraisons) {
        if (j.id != job.id)
            continue;
        if (const auto *p = std::get_if<EtatsLivraison::Parquee>(&j.etat))
            return ResultatsEnvoi::Refuse{p->raison};
        if (const auto *a = std::get_if<EtatsLivraison::Abandonnee>(&j.etat))
            return ResultatsEnvoi::Refuse{a->raison};
        if (std::holds_alternative<EtatsLivraison::EnFile>(j.etat))
            return ResultatsEnvoi::EnFile{j.id};
        break;
    }
    return ResultatsEnvoi::Livre{};
}

void PosteTerminaux::surLivraison(const QString &jobId, std::function<void(const ResultatEnvoi &)> rappel)
{
    m_attentesLivraison[jobId].append(std::move(rappel));
}

void PosteTerminaux::rappeler(const QString &jobId, const ResultatEnvoi &resultat)
{
    const auto rappels = m_attentesLivraison.take(jobId);
    for (const auto &r : rappels)
        if (r)
            r(resultat);
}

void PosteTerminaux::pomperLivraisons(const QDateTime &maintenant)
{
    TerminauxStore &store = m_app.terminaux();
    for (const QString &session : LivreurCalcul::sessionsEnAttente(store.livraisons))
        pomper(session, maintenant, true);
    const QList<JobLivraison> ranges = LivreurCalcul::ranger(store.livraisons, maintenant, LivreurTuning::gardeFinis);
    // A job tidied away can no longer fail: its callbacks go with it.
    QStringList touchees;
    for (const JobLivraison &j : store.livraisons)
        if (!ranges.contains(j)) {
            m_attentesLivraison.remove(j.id);
            if (!touchees.contains(j.session))
                touchees.push_back(j.session);
        }
    store.livraisons = ranges;
    for (const QString &session : touchees)
        emit livraisonsChangees(session);
}

void PosteTerminaux::majJob(const QString &id, const QDateTime &maintenant,
                            const std::function<void(JobLivraison &)> &changement)
{
    for (JobLivraison &j : m_app.terminaux().livraisons) {
        if (j.id != id)
            continue;
        changement(j);
        if (!estEnCours(j.etat) && !j.finiA)
            j.finiA = maintenant;
        const QString session = j.session;
        emit livraisonsChangees(session);
        return;
    }
}

void PosteTerminaux::pomper(const QString &sessionId, const QDateTime &maintenant, bool parle)
{
    TerminauxStore &store = m_app.terminaux();
    const auto prochain = LivreurCalcul::prochain(store.livraisons, sessionId);
    if (!prochain)
        return;
    const JobLivraison job = *prochain;
    const std::shared_ptr<SurfaceTerminal> surface = store.index(sessionId) ? monterSurfaceTerminal(sessionId) : nullptr;
    if (!surface) {
        const QString raison = L(QStringLiteral("cette session n'existe plus"));
        majJob(job.id, m_app.horloge().maintenant(),
               [&](JobLivraison &j) { j.etat = EtatsLivraison::Abandonnee{raison}; });
        rappeler(job.id, ResultatsEnvoi::Refuse{raison});
        return;
    }
    SessionTerminal session = *store.session(sessionId);
    const VerdictPret verdict = verdictPret(session, maintenant);
    if (verdict == VerdictPret::pret && !session.preteA) {
        store.modifier(sessionId, [&](SessionTerminal &s) { s.preteA = maintenant; });
        session.preteA = maintenant;
    }

    const bool enAttenteEcho = std::holds_alternative<EtatsLivraison::AttenteEcho>(job.etat);
    bool echo = false;
    bool questionALaPlace = false;
    if (enAttenteEcho) {
        // An echo the program already sent but the screen has not shown yet must count, or the
        // text would be typed a second time while its first copy is still on its way.
        surface->rattraper();
        // A screen that caught up announces its change, and that announcement may already have
        // judged this job in a pass of its own: this pass's copy is then out of date.
        const auto apres = LivreurCalcul::prochain(store.livraisons, sessionId);
        if (!apres || !(*apres == job))
            return;
        const QString ecran = surface->tampon();
        // A screen that changed to a question (a menu drawn over a program still starting) did
        // not show the text: a Return then would answer that question instead of submitting it.
        questionALaPlace = ActiviteTerminal::demandeUneReponse(ecran, session.cli.id, lignesQuestion);
        // A question drawn over the prompt may have taken the paste: it may be typed again.
        if (questionALaPlace && job.enRetardSeulement)
            majJob(job.id, maintenant, [](JobLivraison &j) { j.enRetardSeulement = false; });
        echo = job.echoVuA || LivreurJuge::fragmentVisible(job.fragment, ecran) ||
               (!questionALaPlace &&
                ActiviteTerminal::empreinte(ActiviteTerminal::ecranUtile(ecran, session.tmux)) != job.empreinteAvant);
    }
    const bool pasEncore = job.reprendreA && maintenant < *job.reprendreA;
    const qint64 ageMs = job.enfileA.msecsTo(maintenant);
    const bool tropVieux = ageMs >= secondesEnMs(tuning.delaiMax);
    // Whether a text fits the program is known only once it is about to be typed: an agent
    // still starting may not have asked for bracketed paste yet.
    const auto ecrireOuParquer = [&] {
        if (!lignesPartiraientSeules(job, *surface)) {
            ecrire(job, *surface, sessionId, maintenant, parle);
            return;
        }
        const QString raison = L(QStringLiteral("son programme enverrait chaque ligne dès son retour à la ligne : un "
                                                "texte de plusieurs lignes ne lui est tapé que pour être envoyé"));
        majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Parquee{raison}; });
        parquer(job, session, raison, parle);
    };

    if (enAttenteEcho && echo) {
        if (job.retourDu) {
            // The echo proves the program took the paste; its Return comes a moment after, or
            // the program may take it as part of the paste and leave the text unsent.
            const QDateTime vu = job.echoVuA.value_or(maintenant);
            if (!job.echoVuA)
                majJob(job.id, maintenant, [&](JobLivraison &j) { j.echoVuA = maintenant; });
            const auto revenirDans = [&](qint64 resteMs) {
                if (!m_retours.contains(job.id))
                    m_retours.insert(job.id, std::shared_ptr<Echeance>(m_app.horloge().apres(
                                                 std::chrono::milliseconds(resteMs), [this, sessionId, jobId = job.id, parle] {
                                                     m_retours.remove(jobId);
                                                     pomper(sessionId, m_app.horloge().maintenant(), parle);
                                                 })));
            };
            if (const qint64 resteMs = secondesEnMs(tuning.retourApresEcho) - vu.msecsTo(maintenant);
                resteMs > 0) {
                revenirDans(resteMs);
                return;
            }
            // A slash command goes once the tool's list proposes it; each change of the screen
            // judges again, and the bound comes back by itself.
            const ActiviteTerminal::ListeCommandes liste =
                ActiviteTerminal::listeCommandes(surface->tampon(), session.cli.id, job.texte);
            if (liste == ActiviteTerminal::ListeCommandes::absente ||
                liste == ActiviteTerminal::ListeCommandes::enRetard) {
                if (const qint64 resteMs =
                        secondesEnMs(tuning.attenteListeCommandes) - vu.msecsTo(maintenant);
                    resteMs > 0) {
                    revenirDans(resteMs);
                    return;
                }
                if (liste == ActiviteTerminal::ListeCommandes::enRetard) {
                    m_retours.remove(job.id);
                    const QString raison =
                        L(QStringLiteral("sa liste de commandes en proposait toujours une autre"));
                    majJob(job.id, maintenant, [&](JobLivraison &j) {
                        j.etat = EtatsLivraison::Parquee{raison};
                        j.retourDu = false;
                    });
                    parquer(job, session, raison, parle);
                    return;
                }
            }
            m_retours.remove(job.id);
            surface->ecrire(SaisieTerminal::retour);
        }
        majJob(job.id, maintenant, [](JobLivraison &j) {
            j.etat = EtatsLivraison::Livree{};
            j.retourDu = false;
        });
        rappeler(job.id, ResultatsEnvoi::Livre{});
        return;
    }
    if (verdict == VerdictPret::sessionTerminee) {
        const QString raison = L(QStringLiteral("la session est terminée"));
        majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Abandonnee{raison}; });
        m_app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Non livré à %@ — %@"), session.nom, raison));
        rappeler(job.id, ResultatsEnvoi::Refuse{raison});
        return;
    }
    if (std::holds_alternative<EtatsLivraison::EnFile>(job.etat)) {
        if (verdict == VerdictPret::pret && !ecranPasPose(job, session, maintenant)) {
            ecrireOuParquer();
        } else if (tropVieux) {
            const QString raison = verdict == VerdictPret::question
                                       ? L(QStringLiteral("il attend toujours une réponse à l'écran"))
                                   : verdict == VerdictPret::pret
                                       ? L(QStringLiteral("son écran ne s'est jamais posé"))
                                       : L(QStringLiteral("il n'a jamais fini de démarrer"));
            majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Parquee{raison}; });
            parquer(job, session, raison, parle);
        } else {
            annoncerAttente(job, verdict, session, parle);
        }
        return;
    }
    // Written, no echo yet.
    if (!job.ecritA || job.ecritA->msecsTo(maintenant) < secondesEnMs(tuning.delaiEcho) || pasEncore)
        return;
    if (questionALaPlace) {
        // Nothing more is typed into a question: the text waits for it to go, within its bound.
        if (tropVieux) {
            const QString raison = L(QStringLiteral("il attend toujours une réponse à l'écran"));
            majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Parquee{raison}; });
            parquer(job, session, raison, parle);
        } else if (!job.dialogueAnnonce) {
            majJob(job.id, maintenant, [](JobLivraison &j) { j.dialogueAnnonce = true; });
            m_app.showToast(Lf(QStringLiteral("%@ attend une réponse à l'écran."), session.nom));
            amenerDevant(session.sessionId);
        }
        return;
    }
    if (job.essais >= LivreurTuning::essaisMax) {
        const QString raison = L(QStringLiteral("le terminal n'a pas réagi à la consigne"));
        majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Parquee{raison}; });
        parquer(job, session, raison, parle);
    } else if (tropVieux) {
        const QString raison = L(QStringLiteral("le terminal n'a jamais répondu"));
        majJob(job.id, maintenant, [&](JobLivraison &j) { j.etat = EtatsLivraison::Parquee{raison}; });
        parquer(job, session, raison, parle);
    } else if (job.enRetardSeulement) {
        // A paste its program can only be slow to show: a second copy would reach it behind the
        // first and the agent would get the order twice. The same turns pass without a write.
        const int essais = job.essais + 1;
        majJob(job.id, maintenant, [&](JobLivraison &j) {
            j.essais = essais;
            j.reprendreA = maintenant.addMSecs(secondesEnMs(tuning.delaiReprise(essais)));
        });
    } else {
        ecrireOuParquer();
    }
}

void PosteTerminaux::ecrire(const JobLivraison &job, SurfaceTerminal &surface, const QString &sessionId,
                            const QDateTime &maintenant, bool /*parle*/)
{
    TerminauxStore &store = m_app.terminaux();
    const bool collage = estCollage(job.nature);
    // The Return is never part of the paste: it follows once the paste shows.
    QString caracteres = collage ? SaisieTerminal::collage(job.texte, false) : Becquee::insertion(job.texte);
    // A program that never asked for bracketed paste would show the markers: it gets the text alone.
    const bool encadre = surface.collageEncadre();
    if (!encadre)
        caracteres = SaisieTerminal::sansMarqueurs(caracteres);
    const QString ecran = surface.tampon();
    const auto tmux = store.session(sessionId) ? store.session(sessionId)->tmux : std::nullopt;
    if (collage)
        store.modifier(sessionId, [&](SessionTerminal &s) {
            s.ancrePrompt = LectureDepuisPrompt::ancre(ecran);
            s.dernierPromptA = maintenant;
        });
    surface.ecrire(caracteres);
    // Focusing the card gives its terminal the keyboard; a card already in front is given it here.
    const bool dejaDevant = m_app.fenetres().focusId() == sessionId;
    amenerDevant(sessionId);
    const QString nom = store.session(sessionId) ? store.session(sessionId)->nom : QString();
    if (!collage) {
        majJob(job.id, maintenant, [&](JobLivraison &j) {
            j.etat = EtatsLivraison::Livree{};
            ++j.essais;
            j.ecritA = maintenant;
        });
        rappeler(job.id, ResultatsEnvoi::Livre{});
        if (dejaDevant)
            surface.prendreLeClavier();
    } else {
        const bool avecRetour = std::get<NaturesLivraison::Collage>(job.nature).avecRetour;
        const int essais = job.essais + 1;
        majJob(job.id, maintenant, [&](JobLivraison &j) {
            j.essais = essais;
            j.etat = EtatsLivraison::AttenteEcho{};
            j.ecritA = maintenant;
            j.retourDu = avecRetour;
            j.enRetardSeulement = encadre;
            // The useful screen: tmux's status line (its clock) is no sign of an echo.
            j.empreinteAvant = ActiviteTerminal::empreinte(ActiviteTerminal::ecranUtile(ecran, tmux));
            j.fragment = LivreurJuge::fragmentEcho(SaisieTerminal::nettoyer(j.texte), LivreurTuning::longueurFragment);
            j.reprendreA = maintenant.addMSecs(secondesEnMs(tuning.delaiReprise(essais)));
        });
        if (essais == 1)
            m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("→ %@ · %@"), nom, extrait(job.texte)));
        else
            m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("→ %@ · nouvel essai (%lld)"), nom, qint64(essais)));
    }
    m_app.choreograph(QStringLiteral("terminal-dispatch"));
}

void PosteTerminaux::annoncerAttente(const JobLivraison &job, VerdictPret verdict, const SessionTerminal &session,
                                     bool parle)
{
    if (!std::holds_alternative<EtatsLivraison::EnFile>(job.etat))
        return;
    if (verdict == VerdictPret::demarreEncore && !job.attenteAnnoncee) {
        majJob(job.id, m_app.horloge().maintenant(), [](JobLivraison &j) { j.attenteAnnoncee = true; });
        m_app.showToast(Lf(QStringLiteral("%@ démarre — je garde votre message."), session.nom));
        if (parle)
            m_app.say(Lf(QStringLiteral("%@ démarre encore. Je le lui donnerai dès qu'il sera prêt."), session.nom));
    } else if (verdict == VerdictPret::question && !job.dialogueAnnonce) {
        majJob(job.id, m_app.horloge().maintenant(), [](JobLivraison &j) { j.dialogueAnnonce = true; });
        m_app.showToast(Lf(QStringLiteral("%@ attend une réponse à l'écran."), session.nom));
        if (parle)
            m_app.say(Lf(QStringLiteral("%@ pose une question dans sa fenêtre — répondez-lui d'abord. Je garde "
                                        "votre message."),
                         session.nom));
        amenerDevant(session.sessionId);
        m_app.choreograph(QStringLiteral("terminal-attend"));
    }
}

void PosteTerminaux::parquer(const JobLivraison &job, const SessionTerminal &session, const QString &raison,
                             bool parle)
{
    crochets.presserPapiers(job.texte);
    m_app.showToast(
        Lf(QStringLiteral("Pas passé chez %@ — %@. Le texte est dans le presse-papiers."), session.nom, raison));
    if (parle)
        m_app.say(Lf(QStringLiteral("Je n'ai pas pu faire passer votre message à %@ : %@. Je l'ai mis dans le "
                                    "presse-papiers, la fenêtre est devant vous."),
                     session.nom, raison));
    m_app.addHistory(QStringLiteral("✕"),
                     Lf(QStringLiteral("Parqué · %@ — %@ : %@"), session.nom, raison, extrait(job.texte)));
    amenerDevant(session.sessionId);
    m_app.choreograph(QStringLiteral("livraison-parquee"));
    rappeler(job.id, ResultatsEnvoi::Refuse{raison});
}

VerdictPret PosteTerminaux::verdictPret(const SessionTerminal &session, const QDateTime &maintenant)
{
    if (CycleTerminal::estFini(session.vie))
        return VerdictPret::sessionTerminee;
    if (session.attendReponse)
        return VerdictPret::question;
    if (session.preteA)
        return VerdictPret::pret;
    // A reattached agent at rest never moves its screen: its quiet time runs from the moment
    // its screen was found again, else it would never count as ready.
    std::optional<QDateTime> calmeDepuis = session.derniereActivite;
    if (!calmeDepuis && session.rebranchee && m_ecranRetrouve.contains(session.sessionId))
        calmeDepuis = m_ecranRetrouve.value(session.sessionId);
    const qint64 calmeMs = calmeDepuis ? std::max<qint64>(0, calmeDepuis->msecsTo(maintenant)) : 0;
    // On a host claude runs without the status hooks: nothing will come to wait for.
    if (session.cli.id == AgentCLI::claude().id && !session.rebranchee && !session.hote) {
        if (m_app.statutsExacts().statut(m_app.dossierEtat(), session.sessionId, maintenant))
            return VerdictPret::pret;
        return calmeMs >= secondesEnMs(tuning.calmePretClaude) ? VerdictPret::pret : VerdictPret::demarreEncore;
    }
    return calmeMs >= secondesEnMs(tuning.calmePret) ? VerdictPret::pret : VerdictPret::demarreEncore;
}

void PosteTerminaux::oublierLivraisons(const QString &session)
{
    TerminauxStore &store = m_app.terminaux();
    const QString raison = L(QStringLiteral("la fenêtre a été fermée"));
    QStringList enCours;
    for (const JobLivraison &j : store.livraisons)
        if (j.session == session && estEnCours(j.etat))
            enCours.push_back(j.id);
    for (const QString &id : enCours) {
        m_retours.remove(id);
        rappeler(id, ResultatsEnvoi::Refuse{raison});
    }
    store.livraisons.removeIf([&](const JobLivraison &j) { return j.session == session; });
    m_gouverneur.oublier(session);
    suivreDemarrages();
    emit livraisonsChangees(session);
}

bool PosteTerminaux::ecranPasPose(const JobLivraison &job, const SessionTerminal &session,
                                  const QDateTime &maintenant) const
{
    // A text held behind a question or a start is typed once the screen has settled again: an
    // agent leaving a menu redraws for a moment, and a paste then would be lost or doubled.
    if (!job.dialogueAnnonce && !job.attenteAnnoncee)
        return false;
    return session.derniereActivite && session.derniereActivite->msecsTo(maintenant) < secondesEnMs(tuning.calmePret);
}

QList<TexteEnAttente> PosteTerminaux::textesEnAttente(const QString &sessionId, const QDateTime &maintenant)
{
    QList<TexteEnAttente> textes;
    // Most sessions hold nothing back: their record is not even copied.
    const auto &livraisons = m_app.terminaux().livraisons;
    if (std::none_of(livraisons.begin(), livraisons.end(), [&](const JobLivraison &j) { return j.session == sessionId; }))
        return textes;
    const auto session = m_app.terminaux().session(sessionId);
    if (!session)
        return textes;
    const auto premier = LivreurCalcul::prochain(m_app.terminaux().livraisons, sessionId);
    QList<JobLivraison> siens;
    for (const JobLivraison &j : m_app.terminaux().livraisons)
        if (j.session == sessionId && estEnCours(j.etat))
            siens.push_back(j);
    std::stable_sort(siens.begin(), siens.end(),
                     [](const JobLivraison &a, const JobLivraison &b) { return a.enfileA < b.enfileA; });
    for (const JobLivraison &j : siens) {
        QString raison;
        if (std::holds_alternative<EtatsLivraison::AttenteEcho>(j.etat)) {
            if (session->attendReponse)
                raison = L(QStringLiteral("il attend une réponse à l'écran"));
            else if (j.essais >= 2)
                raison = L(QStringLiteral("son écran ne l'a pas encore montré"));
            else
                continue;
        } else if (premier && premier->id != j.id) {
            raison = L(QStringLiteral("il passe après le texte précédent"));
        } else {
            switch (verdictPret(*session, maintenant)) {
            case VerdictPret::question:
                raison = L(QStringLiteral("il attend une réponse à l'écran"));
                break;
            case VerdictPret::pret:
                raison = L(QStringLiteral("son écran ne s'est pas encore posé"));
                break;
            case VerdictPret::demarreEncore:
            case VerdictPret::sessionTerminee:
                raison = L(QStringLiteral("il démarre encore"));
                break;
            }
        }
        textes.push_back({.job = j.id, .texte = j.texte, .raison = raison, .depuis = j.enfileA});
    }
    return textes;
}

QString PosteTerminaux::phraseEnAttente(const QString &jobId, const QDateTime &maintenant)
{
    std::optional<JobLivraison> job;
    for (const JobLivraison &j : m_app.terminaux().livraisons)
        if (j.id == jobId)
            job = j;
    const auto session = job ? m_app.terminaux().session(job->session) : std::nullopt;
    if (!session)
        return {};
    const auto premier = LivreurCalcul::prochain(m_app.terminaux().livraisons, session->sessionId);
    if (premier && premier->id != jobId)
        return Lf(QStringLiteral("%@ a déjà un texte en attente — le vôtre attend sur sa carte et suivra."),
                  session->nom);
    if (verdictPret(*session, maintenant) == VerdictPret::question)
        return Lf(QStringLiteral("%@ attend une réponse à l'écran — votre texte attend sur sa carte ; je le lui tape "
                                 "dès qu'il aura répondu."),
                  session->nom);
    return Lf(QStringLiteral("%@ n'est pas encore prêt — votre texte attend sur sa carte ; je le lui tape dès qu'il "
                             "le sera."),
              session->nom);
}
