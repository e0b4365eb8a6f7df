#include "windows/ModeleSelecteurPlan.h"

#include "canvas/Choregraphe.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/PlanFenetres.h"
#include "windows/SelecteurPlan.h"
#include "windows/StageFenetres.h"

ModeleSelecteurPlan::ModeleSelecteurPlan(QObject *parent) : QObject(parent) {}

QObject *ModeleSelecteurPlan::appObjet() const
{
    return m_app.data();
}

void ModeleSelecteurPlan::setAppObjet(QObject *app)
{
    setApp(qobject_cast<AppState *>(app));
}

void ModeleSelecteurPlan::setApp(AppState *app)
{
    if (m_app == app)
        return;
    for (const auto &c : m_connexions)
        disconnect(c);
    m_connexions.clear();
    m_app = app;
    if (m_app) {
        FenetresStore *f = &m_app->fenetres();
        for (auto signal :
             {&FenetresStore::selecteurPlanVisibleChanged, &FenetresStore::ordreChanged,
              &FenetresStore::planChanged, &FenetresStore::planAutoChanged, &FenetresStore::stageIdChanged})
            m_connexions.append(connect(f, signal, this, &ModeleSelecteurPlan::change));
        m_connexions.append(connect(&m_app->choregraphe(), &Choregraphe::viewportMisAJour, this,
                                    &ModeleSelecteurPlan::change));
    }
    emit change();
}

bool ModeleSelecteurPlan::ouvert() const
{
    return m_app && m_app->fenetres().selecteurPlanVisible();
}

bool ModeleSelecteurPlan::stageActif() const
{
    return m_app && m_app->fenetres().stageActif();
}

int ModeleSelecteurPlan::nombreFenetres() const
{
    return m_app ? int(m_app->fenetres().idsOrdonnes().size()) : 0;
}

QVariantList ModeleSelecteurPlan::vignettes() const
{
    QVariantList l;
    if (!m_app)
        return l;
    const PlanFenetres enCours = SelecteurPlan::planEnCours(m_app->fenetres());
    for (PlanFenetres plan : SelecteurPlan::plansOfferts(m_app->fenetres())) {
        const SelecteurPlan::Vignette v = SelecteurPlan::vignette(plan, enCours);
        const QString brut = toRaw(plan);
        l.append(QVariantMap{{QStringLiteral("plan"), brut},
                             {QStringLiteral("libelle"), v.libelle},
                             {QStringLiteral("legende"), v.legende},
                             {QStringLiteral("etiquette"), v.etiquette},
                             {QStringLiteral("detail"), PlansFenetres::detail(plan)},
                             {QStringLiteral("actuel"), v.actuel}});
    }
    return l;
}

QVariantList ModeleSelecteurPlan::dalles(const QString &plan, double largeur, double hauteur) const
{
    QVariantList l;
    const auto p = planFenetresFromRaw(plan);
    if (!m_app || !p)
        return l;
    for (const QRectF &r : SelecteurPlan::dalles(*p, nombreFenetres(), m_app->choregraphe().viewport(),
                                                 QSizeF(largeur, hauteur)))
        l.append(QVariantMap{{QStringLiteral("x"), r.x()},
                             {QStringLiteral("y"), r.y()},
                             {QStringLiteral("width"), r.width()},
                             {QStringLiteral("height"), r.height()}});
    return l;
}

void ModeleSelecteurPlan::survoler(const QString &plan, bool dedans)
{
    // Leaving a miniature clears only its own hover.
    const QString avant = m_survol;
    if (dedans)
        m_survol = plan;
    else if (m_survol == plan)
        m_survol.clear();
    if (m_survol != avant)
        emit survolChanged();
}

void ModeleSelecteurPlan::choisir(const QString &plan)
{
    if (const auto p = planFenetresFromRaw(plan); p && m_app)
        OperationsFenetres::appliquerPlan(*m_app, *p);
}

void ModeleSelecteurPlan::fermer()
{
    if (m_app)
        OperationsFenetres::basculerSelecteurPlan(*m_app, false);
}

void ModeleSelecteurPlan::basculerStage()
{
    if (!m_app)
        return;
    if (m_app->fenetres().stageActif())
        StageFenetres::sortirDuStage(*m_app);
    else
        StageFenetres::entrerSurLeStage(*m_app);
}
