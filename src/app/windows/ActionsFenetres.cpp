#include "windows/ActionsFenetres.h"

#include "state/AppState.h"
#include "windows/OperationsFenetres.h"

namespace {

std::optional<bool> booleen(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toBool();
}

} // namespace

ActionsFenetres::ActionsFenetres(QObject *parent) : QObject(parent) {}

QObject *ActionsFenetres::appObjet() const { return m_app.get(); }

void ActionsFenetres::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    m_app = etat;
    emit appChanged();
}

void ActionsFenetres::ouvrirFenetre(const QString &role, const QString &reason)
{
    if (const auto kind = agentKindFromRaw(role); kind && m_app)
        OperationsFenetres::ouvrirFenetre(*m_app, *kind, reason);
}

void ActionsFenetres::fermerFenetre(const QString &role)
{
    if (const auto kind = agentKindFromRaw(role); kind && m_app)
        OperationsFenetres::fermerFenetre(*m_app, *kind);
}

void ActionsFenetres::fermerToutesLesFenetres()
{
    if (m_app)
        OperationsFenetres::fermerToutesLesFenetres(*m_app);
}

void ActionsFenetres::retournerFenetre(const QString &role)
{
    if (const auto kind = agentKindFromRaw(role); kind && m_app)
        OperationsFenetres::retournerFenetre(*m_app, *kind);
}

void ActionsFenetres::retournerToutesLesFenetres()
{
    if (m_app)
        OperationsFenetres::retournerToutesLesFenetres(*m_app);
}

bool ActionsFenetres::poserVersoDeLaFlotte(bool verso)
{
    return m_app && OperationsFenetres::poserVersoDeLaFlotte(*m_app, verso);
}

void ActionsFenetres::appliquerPlan(const QString &plan, const QString &vedette)
{
    if (const auto p = planFenetresFromRaw(plan); p && m_app)
        OperationsFenetres::appliquerPlan(*m_app, *p, vedette.isEmpty() ? std::nullopt : std::optional(vedette));
}

void ActionsFenetres::activerPlanAuto()
{
    if (m_app)
        OperationsFenetres::activerPlanAuto(*m_app);
}

void ActionsFenetres::basculerSelecteurPlan(const QVariant &visible)
{
    if (m_app)
        OperationsFenetres::basculerSelecteurPlan(*m_app, booleen(visible));
}

void ActionsFenetres::basculerVoliere(const QVariant &visible)
{
    if (m_app)
        OperationsFenetres::basculerVoliere(*m_app, booleen(visible));
}

void ActionsFenetres::ouvrirDepuisVoliere(const QString &id)
{
    if (m_app)
        OperationsFenetres::ouvrirDepuisVoliere(*m_app, id);
}
