#include "settings/RangementFenetres.h"

#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

namespace {

bool reglage(const char *cle)
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1StringView(cle));
    return v.typeId() != QMetaType::Bool || v.toBool();
}

} // namespace

namespace RangementFenetres {

bool aLOuverture()
{
    return reglage(cleOuverture);
}

bool aLaFermeture()
{
    return reglage(cleFermeture);
}

QString libelleFermer(bool reglage)
{
    return reglage ? L(QStringLiteral("Fermer — ⌘ pour laisser les autres en place"))
                   : L(QStringLiteral("Fermer — ⌘ pour ranger les fenêtres restantes"));
}

} // namespace RangementFenetres

namespace CoalescenceRangement {

QDateTime echeance(const QDateTime &demande, const std::optional<QDateTime> &reposJusqua)
{
    const QDateTime auPlusTot = demande.addMSecs(delaiMs);
    if (reposJusqua && *reposJusqua >= auPlusTot)
        return *reposJusqua;
    return auPlusTot;
}

} // namespace CoalescenceRangement
