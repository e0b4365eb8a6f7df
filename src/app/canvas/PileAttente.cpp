#include "canvas/PileAttente.h"

#include "canvas/SourcesCanvas.h"
#include "cards/NoeudTaches.h"
#include "shell/Traduction.h"

#include <QVariantMap>

#include <algorithm>

namespace PileAttente {

QList<SurfaceAttente> attentes(const SourcesCanvas &s)
{
    QList<SurfaceAttente> liste;
    if (SourcesCanvas::lire<bool>(s.pendingTool, false))
        liste.append({"card.mcp.pending", L(QStringLiteral("Feu vert requis")), "hand.raised.fill", true});
    if (SourcesCanvas::lire<bool>(s.pendingPageAction, false))
        liste.append({"card.page.pending", L(QStringLiteral("Action de page")), "cursorarrow.rays", true});
    if (SourcesCanvas::lire<std::optional<QList<bool>>>(s.pendingForm, std::nullopt))
        liste.append({"card.clarify", L(QStringLiteral("Une question vous attend")),
                      "questionmark.bubble.fill", true});
    if (const int n = SourcesCanvas::lire<int>(s.approbations, 0); n >= 1)
        liste.append(
            {"card.approbations",
             n == 1 ? L(QStringLiteral("1 approbation")) : Lf(QStringLiteral("%lld approbations"), qint64(n)),
             "checkmark.shield.fill", true});
    if (SourcesCanvas::lire<std::optional<int>>(s.rapportNuit, std::nullopt))
        liste.append(
            {"card.veille.rapport", L(QStringLiteral("Retour de veille")), "moon.stars.fill", false});
    if (const auto taches = SourcesCanvas::lire<SourcesCanvas::TachesPorte>(s.tachesPorte, {});
        !taches.masque && taches.nombre >= 1)
        liste.append({"noeud-taches", NoeudTaches::compte(taches.nombre), "checklist", false});
    if (SourcesCanvas::lire<bool>(s.capacitesVisible, false))
        liste.append({"card.capacites", L(QStringLiteral("Capacités")), "sparkles", false});
    return liste;
}

int decisions(const QList<SurfaceAttente> &attentes)
{
    return int(
        std::count_if(attentes.begin(), attentes.end(), [](const SurfaceAttente &a) { return a.decision; }));
}

QVariantList pourVue(const QList<SurfaceAttente> &attentes)
{
    QVariantList liste;
    for (const SurfaceAttente &a : attentes)
        liste.append(QVariantMap{{QStringLiteral("id"), a.id},
                                 {QStringLiteral("titre"), a.titre},
                                 {QStringLiteral("symbole"), a.symbole},
                                 {QStringLiteral("decision"), a.decision}});
    return liste;
}

} // namespace PileAttente
