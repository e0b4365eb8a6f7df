#include "state/CartesCockpit.h"

#include "canvas/KindNoeud.h"
#include "intents/CrewName.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/StageFenetres.h"

#include <algorithm>

namespace CartesCockpit {

void focusCard(AppState &app, const QString &id)
{
    if (KindsNoeud::pour(id)) {
        StageFenetres::focusFenetreLibre(app, id);
        return;
    }
    LayoutStore &geo = app.geo();
    const auto premier = [&geo]() -> std::optional<double> {
        if (geo.cardOrder.isEmpty())
            return std::nullopt;
        return *std::min_element(geo.cardOrder.cbegin(), geo.cardOrder.cend());
    }();
    const auto ordre = geo.cardOrder.constFind(id);
    const bool enTete = ordre != geo.cardOrder.cend() ? (premier && *ordre == *premier) : !premier;
    if (geo.cardColumn.value(id, -1) == 1 && enTete)
        return;
    geo.cardColumn.insert(id, 1);
    geo.cardOrder.insert(id, premier ? *premier - 1 : -1);
    app.choreograph(QStringLiteral("focus-card"));
}

QString cardAccessibilityLabel(const AppState &app, const QString &id)
{
    if (id == QLatin1StringView(capacitesCardId))
        return L(QStringLiteral("Capacités"));
    if (id == QLatin1StringView(mcpPendingCardId))
        return L(QStringLiteral("Feu vert requis"));
    if (id.startsWith(QLatin1StringView("agent.")))
        if (const auto role = agentKindFromRaw(id.mid(6)); role && app.agentIndex(*role))
            return Lf(QStringLiteral("Agent %@"), crewName(*role));
    if (id.startsWith(QLatin1StringView("gen.")))
        return L(QStringLiteral("Carte générative"));
    if (id.startsWith(QLatin1StringView("classeur.")))
        return L(QStringLiteral("Classeur"));
    if (id.startsWith(QLatin1StringView("mem.")))
        return L(QStringLiteral("Mémoire"));
    if (id.startsWith(QLatin1StringView("tool.")))
        return L(QStringLiteral("Résultat d'action"));
    return L(QStringLiteral("Carte"));
}

} // namespace CartesCockpit
