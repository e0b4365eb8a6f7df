#include "background/VeilleWatch.h"

#include "background/VeilleStore.h"
#include "background/Veilleuse.h"
#include "background/VeilleuseLogique.h"
#include "brains/AttenteHorloge.h"
#include "canvas/Choregraphe.h"
#include "platform/PresenceMachine.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

QString VeilleWatch::phrase(WakeReason raison)
{
    return raison == WakeReason::humain ? L(QStringLiteral("l'humain a repris la main")) : L(QStringLiteral("sur commande"));
}

namespace {
// Where the texts name the machine.
const QString systeme = QStringLiteral("Linux");
} // namespace

QString VeilleWatch::libelleMaintien() const
{
    return m_maintienEveille ? Lf(QStringLiteral("%@ éveillé"), systeme) : L(QStringLiteral("Garder éveillé"));
}

QString VeilleWatch::accessibleMaintien() const
{
    return m_maintienEveille ? Lf(QStringLiteral("%@ éveillé"), systeme) : Lf(QStringLiteral("Garder %@ éveillé"), systeme);
}

QString VeilleWatch::aideMaintien() const
{
    return L(QStringLiteral("Empêche la veille système pour laisser les terminaux travailler. L'écran peut s'éteindre."));
}

QString VeilleWatch::libelleVeilleuse() const { return L(QStringLiteral("Veilleuse")); }
QString VeilleWatch::accessibleVeilleuse() const { return L(QStringLiteral("Veilleuse active")); }

QString VeilleWatch::aideVeilleuse() const
{
    return L(QStringLiteral("La volerie veille — elle prépare, rien ne part. Toute interaction la réveille."));
}

VeilleWatch::VeilleWatch(AppState &app, std::shared_ptr<InactiviteMachine> inactivite,
                         std::shared_ptr<MaintienSysteme> maintien)
    : app(app), m_inactivite(std::move(inactivite)), m_maintien(std::move(maintien)),
      m_lastVoiceActivity(app.horloge().maintenant())
{
}

VeilleWatch::~VeilleWatch() = default;

void VeilleWatch::startPresenceWatch()
{
    if (app.demoSeed)
        return;
    boucle(++m_generation);
}

QCoro::Task<void> VeilleWatch::boucle(quint64 generation)
{
    QPointer<VeilleWatch> moi(this);
    Horloge &horloge = app.horloge();
    for (;;) {
        co_await AttenteHorloge(horloge, std::chrono::seconds(30));
        if (!moi || moi->m_generation != generation)
            co_return;
        moi->evaluatePresence();
    }
}

void VeilleWatch::evaluatePresence(std::optional<double> idleSeconds, std::optional<double> voiceIdleSeconds)
{
    if (app.demoSeed)
        return;
    const QDateTime now = app.horloge().maintenant();
    const double voix = voiceIdleSeconds.value_or(double(m_lastVoiceActivity.msecsTo(now)) / 1000.0);
    // Without any measure of the machine, the cockpit's own requests stand for all input.
    const double machine = idleSeconds ? *idleSeconds : m_inactivite->idleSeconds().value_or(voix);
    const bool nuit = VeilleuseLogic::decide(machine, voix, app.veille().veilleuseOverride, VeilleuseLogic::seuilParDefaut());
    if (nuit && !app.veilleuse())
        enterVeilleuse();
    else if (!nuit && app.veilleuse())
        exitVeilleuse(WakeReason::humain);
}

void VeilleWatch::prendreMaintien()
{
    if (!m_maintien->tenu())
        m_maintien->prendre();
}

void VeilleWatch::enterVeilleuse()
{
    if (app.veilleuse() || m_maintienEveille)
        return;
    const QDateTime now = app.horloge().maintenant();
    app.setVeilleuse(true);
    m_startedAt = now;
    app.addHistory(QStringLiteral("☾"), L(QStringLiteral("La volerie passe en veilleuse — elle prépare, rien ne part.")));
    if (const auto &observer = app.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::veilleArmee);
    app.veille().nightLog = NightLog::fresh(now);
    app.scheduleSave();
    prendreMaintien();
    if (passeDeNuit)
        passeDeNuit();
}

void VeilleWatch::exitVeilleuse(WakeReason raison)
{
    if (!app.veilleuse())
        return;
    app.setVeilleuse(false);
    app.addHistory(QStringLiteral("☀"), Lf(QStringLiteral("Retour au poste (%@)."), phrase(raison)));
    if (!m_maintienEveille)
        m_maintien->relacher();
    const QDateTime now = app.horloge().maintenant();
    const double absence = m_startedAt ? double(m_startedAt->msecsTo(now)) / 1000.0 : 0;
    if (auto &log = app.veille().nightLog)
        log->end = now;
    Veilleuse::finishNight(app, absence);
    m_startedAt.reset();
}

void VeilleWatch::toggleVeilleuse()
{
    VeilleStore &v = app.veille();
    if (app.veilleuse() || v.veilleuseOverride == VeilleuseOverride::force) {
        v.setVeilleuseOverride(VeilleuseOverride::aucun);
        if (app.veilleuse())
            exitVeilleuse(WakeReason::surCommande);
        return;
    }
    commandeVeille();
}

void VeilleWatch::commandeVeille()
{
    desactiverMaintienEveille();
    app.veille().setVeilleuseOverride(VeilleuseOverride::force);
    app.addHistory(QStringLiteral("•"), L(QStringLiteral("Veilleuse forcée (« reste éveillé » pour en sortir).")));
    const QString bonneNuit = L(QStringLiteral("Bonne nuit — je veille."));
    app.say(bonneNuit);
    app.showToast(bonneNuit);
    if (!app.veilleuse())
        enterVeilleuse();
}

void VeilleWatch::activerMaintienEveille()
{
    if (m_maintienEveille)
        return;
    m_maintienEveille = true;
    app.veille().setVeilleuseOverride(VeilleuseOverride::jamais);
    emit maintienEveilleChanged();
    if (app.veilleuse())
        exitVeilleuse(WakeReason::surCommande);
    prendreMaintien();
    app.addHistory(QStringLiteral("•"),
                   Lf(QStringLiteral("%@ reste éveillé — les terminaux peuvent travailler."), systeme));
}

void VeilleWatch::desactiverMaintienEveille()
{
    if (!m_maintienEveille)
        return;
    m_maintienEveille = false;
    emit maintienEveilleChanged();
    if (!app.veilleuse())
        m_maintien->relacher();
    if (app.veille().veilleuseOverride == VeilleuseOverride::jamais)
        app.veille().setVeilleuseOverride(VeilleuseOverride::aucun);
    app.addHistory(QStringLiteral("•"), L(QStringLiteral("Le maintien éveillé est désactivé.")));
}

void VeilleWatch::basculerMaintienEveille()
{
    if (m_maintienEveille)
        desactiverMaintienEveille();
    else
        activerMaintienEveille();
}

void VeilleWatch::noteInteraction()
{
    m_lastVoiceActivity = app.horloge().maintenant();
    if (app.veilleuse() && app.veille().veilleuseOverride != VeilleuseOverride::force)
        exitVeilleuse(WakeReason::humain);
}

void VeilleWatch::noteVeilleuseSeuilChanged()
{
    const VeilleuseSeuil seuil = VeilleusesSeuils::courant();
    if (seuil == VeilleuseSeuil::jamais)
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("La chasse ne partira plus toute seule — seulement à la demande.")));
    else
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("La volerie partira chasser après %@ d'absence."),
                                               VeilleusesSeuils::libelle(seuil)));
    evaluatePresence();
}
