#include "background/RelaisRunner.h"

#include "background/MissionDeFond.h"
#include "background/RelaisGrammaire.h"
#include "background/RelaisStore.h"
#include "brains/AttenteHorloge.h"
#include "headless/StatutsExacts.h"
#include "missions/Identifiant.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

const QString idCarte = QStringLiteral("card.relais");

} // namespace

RelaisRunner::RelaisRunner(AppState &app) : app(app) {}

std::chrono::milliseconds RelaisRunner::periode()
{
    return RelaisTuning::fastTest() ? 100ms : 1000ms;
}

void RelaisRunner::demarrer()
{
    if (app.headless || app.demoSeed)
        return;
    boucle(++m_generation);
}

QCoro::Task<void> RelaisRunner::boucle(quint64 generation)
{
    QPointer<RelaisRunner> moi(this);
    Horloge &horloge = app.horloge();
    for (;;) {
        co_await AttenteHorloge(horloge, periode());
        if (!moi || moi->m_generation != generation)
            co_return;
        moi->passe(horloge.maintenant());
    }
}

void RelaisRunner::passe(const QDateTime &now)
{
    // Every relay whose source holds joins the queue once; firing comes after the look.
    Vues vues;
    for (const Relais &r : RelaisCalcul::armes(app.relaisStore().file()))
        if (!m_enVol.contains(r.id) && declenche(r, now, vues)) {
            m_enVol.insert(r.id);
            m_aTirer.append(r.id);
        }
    int tires = 0;
    int tenus = 0;
    int missions = missionsEnCours() + m_demarrages;
    for (qsizetype i = 0; i < m_aTirer.size() && tires < parPasse;) {
        const QString id = m_aTirer.at(i);
        const std::optional<Relais> r = app.relaisStore().relais(id);
        if (!r || r->etat != EtatRelais::arme) {
            m_aTirer.removeAt(i);
            m_enVol.remove(id);
            continue;
        }
        if (!std::holds_alternative<ActionRelais::Consigne>(r->action.cas)) {
            m_aTirer.removeAt(i);
            ++tires;
            tirerEnFile(id, now);
            continue;
        }
        // A mission relay keeps its place while the missions of relays are at their bound.
        if (missions >= missionsMax) {
            ++tenus;
            ++i;
            continue;
        }
        m_aTirer.removeAt(i);
        ++tires;
        ++missions;
        ++m_demarrages;
        // A mission is a start like an agent's: it takes a slot of the start governor, and
        // waits for one when they are all taken.
        QPointer<RelaisRunner> moi(this);
        app.posteTerminaux().gouverneur().demander(QStringLiteral("relais:") + id, now, [moi, id] {
            if (!moi)
                return;
            --moi->m_demarrages;
            if (moi->tirerEnFile(id, moi->app.horloge().maintenant()))
                OperationsRelais::rafraichirRelais(moi->app);
        });
    }
    // Said once when relays start waiting for a mission to end, not at every pass.
    if (tenus > 0 && !m_tenus)
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("%lld relais attendent leur tour : %lld missions lancées par des relais au plus "
                                         "à la fois."),
                          qint64(tenus), qint64(missionsMax)));
    m_tenus = tenus > 0;
    // One refresh of the card, one layout pass and one save for all the pass fired.
    if (tires > 0)
        OperationsRelais::rafraichirRelais(app);
}

bool RelaisRunner::debout(const QString &missionId) const
{
    const std::optional<Mission> m = app.missionStore().mission(missionId);
    if (!m)
        return false;
    const EtatMission e = MissionCalcul::statut(*m);
    return e == EtatMission::Planifiee || e == EtatMission::EnCours || e == EtatMission::BesoinHumain;
}

int RelaisRunner::missionsEnCours() const
{
    return int(std::count_if(m_missions.begin(), m_missions.end(), [this](const QString &id) { return debout(id); }));
}

bool RelaisRunner::tirerEnFile(const QString &id, const QDateTime &now)
{
    m_enVol.remove(id);
    const std::optional<Relais> r = app.relaisStore().relais(id);
    if (!r || r->etat != EtatRelais::arme)
        return false;
    tirer(*r, now, false);
    return true;
}

bool RelaisRunner::declenche(const Relais &relais, const QDateTime &now) const
{
    Vues vues;
    return declenche(relais, now, vues);
}

bool RelaisRunner::declenche(const Relais &relais, const QDateTime &now, Vues &vues) const
{
    if (const auto *t = std::get_if<SourceRelais::Terminal>(&relais.source.cas)) {
        auto vue = vues.find(t->nom);
        if (vue == vues.end())
            vue = vues.insert(t->nom, observation(t->nom, now));
        const std::optional<ObservationRelais> &o = *vue;
        if (!o)
            return false;
        if (relais.declencheur == DeclencheurRelais::fini)
            return RelaisJuge::fini(*o);
        return o->vivante && (o->attendReponse || o->statut == StatutExact::besoinDeVous);
    }
    const QString &id = std::get<SourceRelais::Mission>(relais.source.cas).id;
    std::optional<Mission> candidat;
    if (!id.isEmpty()) {
        candidat = app.missionStore().mission(id);
    } else {
        // Armed while no mission was running: only a mission that came after the relay counts,
        // or « quand la mission aura fini » would fire at once on an old finished one.
        for (const Mission &m : app.missionStore().missions())
            if (m.statut != EtatMission::Annulee && m.creeeA >= relais.creeA) {
                candidat = m;
                break;
            }
    }
    return candidat && RelaisJuge::declenche(relais.declencheur, MissionCalcul::statut(*candidat));
}

std::optional<ObservationRelais> RelaisRunner::observation(const QString &nom, const QDateTime &now) const
{
    // A relay keeps its session's own name: found as written, without folding every name.
    std::optional<SessionTerminal> s;
    for (const SessionTerminal &t : app.terminaux().sessions())
        if (t.nom == nom) {
            s = t;
            break;
        }
    if (!s)
        s = app.terminaux().terminalNomme(nom);
    if (!s)
        return std::nullopt;
    ObservationRelais o;
    o.statut = app.statutsExacts().statut(app.dossierEtat(), s->sessionId, now);
    o.calmeDepuis = s->derniereActivite ? std::max(0.0, s->derniereActivite->msecsTo(now) / 1000.0) : 0.0;
    o.vivante = std::holds_alternative<EtatsTerminal::Demarrage>(s->vie) ||
                std::holds_alternative<EtatsTerminal::Vivant>(s->vie);
    o.attendReponse = s->attendReponse;
    return o;
}

void RelaisRunner::tirer(const Relais &relais, const QDateTime &now, bool rafraichir)
{
    RelaisStore &store = app.relaisStore();
    store.modifier(relais.id, [&](Relais &r) { r.tireA = now; });
    const Issue issue = dispatcher(relais.action, relais.id);
    store.modifier(relais.id, [&](Relais &r) {
        r.etat = issue.ok ? EtatRelais::fait : EtatRelais::echoue;
        r.raison = issue.motif;
    });
    if (issue.ok)
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Relais : %@"), relais.ligne()));
    else
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("Relais sans effet : %@ — %@"), relais.ligne(), issue.motif.value_or(QString())));
    if (rafraichir)
        OperationsRelais::rafraichirRelais(app);
}

RelaisRunner::Issue RelaisRunner::dispatcher(const ActionRelais &action, const std::optional<QString> &relais)
{
    if (const auto *e = std::get_if<ActionRelais::Envoyer>(&action.cas)) {
        const auto s = app.terminaux().terminalNomme(e->cible);
        if (!s)
            return {false, Lf(QStringLiteral("« %@ » n'est pas une session ouverte."), e->cible)};
        const ResultatEnvoi r = app.posteTerminaux().livrerAuTerminal(
            s->sessionId, e->texte, NaturesLivraison::Collage{true}, true, app.horloge().maintenant());
        if (const auto *refus = std::get_if<ResultatsEnvoi::Refuse>(&r))
            return {false, refus->raison};
        if (const auto *file = std::get_if<ResultatsEnvoi::EnFile>(&r)) {
            QPointer<AppState> garde(&app);
            app.posteTerminaux().surLivraison(file->id, [garde, relais](const ResultatEnvoi &fin) {
                const auto *refus = std::get_if<ResultatsEnvoi::Refuse>(&fin);
                if (!garde || !refus)
                    return;
                if (relais)
                    garde->relaisStore().modifier(*relais, [&](Relais &x) {
                        if (x.etat == EtatRelais::fait) {
                            x.etat = EtatRelais::echoue;
                            x.raison = refus->raison;
                        }
                    });
                garde->addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Relais sans effet — %@"), refus->raison));
                OperationsRelais::rafraichirRelais(*garde);
            });
        }
        return {true, std::nullopt};
    }
    if (const auto *c = std::get_if<ActionRelais::Consigne>(&action.cas)) {
        const Mission m = MissionDeFond::creer(MissionCalcul::titreCourt(c->texte, 60), c->texte, c->texte,
                                               ExecuteurCible::Auto, app.horloge().maintenant());
        MissionDeFond::poser(app, m);
        if (relais) {
            // Those that ended are no longer counted against the bound, nor kept.
            m_missions.removeIf([&](const QString &id) { return !debout(id); });
            m_missions.append(m.id);
        }
        app.missionRunner().lancer(m.id);
        return {true, std::nullopt};
    }
    if (std::holds_alternative<ActionRelais::Prevenir>(action.cas)) {
        // The words follow what fired the relay: « C'est fini » would be wrong for a need.
        const auto r = relais ? app.relaisStore().relais(*relais) : std::nullopt;
        if (r && r->declencheur == DeclencheurRelais::besoin)
            app.say(Lf(QStringLiteral("%@ a besoin de vous."), LibellesRelais::source(r->source)));
        else
            app.say(L(QStringLiteral("C'est fini.")));
        return {true, std::nullopt};
    }
    if (crochets.commandeVeille)
        crochets.commandeVeille();
    return {true, std::nullopt};
}

namespace OperationsRelais {

void rafraichirRelais(AppState &app)
{
    RelaisStore &store = app.relaisStore();
    store.ranger(app.horloge().maintenant());
    LayoutStore &geo = app.geo();
    if (!store.file().isEmpty() && !geo.cardOrder.contains(idCarte)) {
        CadrageCanvas::place(app, idCarte, true);
        geo.cardColumn.insert(idCarte, 0);
    }
    if (store.file().isEmpty())
        geo.retirerPosition(idCarte);
    app.choreograph(QStringLiteral("relais-maj"), true, false);
    app.scheduleSave();
}

std::optional<Relais> poserRelais(AppState &app, const RelaisDicte &dicte)
{
    Relais r;
    if (dicte.surMission) {
        QString id;
        for (const Mission &m : app.missionStore().missions()) {
            const EtatMission e = MissionCalcul::statut(m);
            if (e == EtatMission::EnCours || e == EtatMission::BesoinHumain) {
                id = m.id;
                break;
            }
        }
        r.source = {SourceRelais::Mission{id}};
    } else {
        const auto s = app.terminaux().terminalNomme(dicte.source);
        if (!s) {
            app.say(Lf(QStringLiteral("Je ne vois pas de session « %@ » ouverte."), dicte.source));
            return std::nullopt;
        }
        r.source = {SourceRelais::Terminal{s->nom}};
    }
    if (app.relaisStore().armesSur(r.source) >= RelaisStore::maxParSource) {
        const QString refus =
            Lf(QStringLiteral("%@ porte déjà %lld relais armés, le plus qu'une source peut porter : annulez-en un "
                              "avant d'en poser un autre."),
               LibellesRelais::source(r.source), qint64(RelaisStore::maxParSource));
        app.addHistory(QStringLiteral("✕"), refus);
        app.say(refus);
        return std::nullopt;
    }
    r.id = Identifiant::nouveau();
    r.declencheur = dicte.declencheur;
    r.action = dicte.action;
    r.etat = EtatRelais::arme;
    r.creeA = app.horloge().maintenant();
    app.relaisStore().ajouter(r);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Relais armé : %@"), r.ligne()));
    app.say(Lf(QStringLiteral("Entendu : %@."), r.ligne()));
    rafraichirRelais(app);
    return r;
}

int annulerRelais(AppState &app, const QString &nom)
{
    RelaisStore &store = app.relaisStore();
    QStringList ids;
    if (!nom.isEmpty()) {
        ids = RelaisCalcul::pourSource(store.file(), nom);
    } else {
        for (const Relais &r : RelaisCalcul::armes(store.file()))
            ids.append(r.id);
    }
    const int n = store.annuler(ids);
    if (n > 0) {
        const QString texte = Lf(QStringLiteral("%lld relais annulé(s)."), qint64(n));
        app.addHistory(QStringLiteral("•"), texte);
        app.say(texte);
    } else if (!nom.isEmpty()) {
        app.say(Lf(QStringLiteral("Aucun relais sur %@."), nom));
    } else {
        app.say(L(QStringLiteral("Aucun relais armé.")));
    }
    rafraichirRelais(app);
    return n;
}

void montrerRelais(AppState &app)
{
    const QString texte = RelaisCalcul::resume(app.relaisStore().file());
    app.addHistory(QStringLiteral("•"), texte);
    app.say(texte);
    rafraichirRelais(app);
}

} // namespace OperationsRelais
