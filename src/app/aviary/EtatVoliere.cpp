#include "aviary/EtatVoliere.h"

#include "aviary/IndexVoliere.h"
#include "missions/ApprobationsEtat.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/OperationsScenes.h"
#include "scenes/RecettesStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

#include <QPointer>
#include <QUuid>
#include <QVariantMap>


ReponseEchapVoliere RechercheVoliere::echap(bool voliereVisible, const QString &recherche, bool auFocus)
{
    if (!voliereVisible)
        return ReponseEchapVoliere::rien;
    if (!normaliser(recherche).isEmpty())
        return ReponseEchapVoliere::effacer;
    if (auFocus)
        return ReponseEchapVoliere::masquer;
    return ReponseEchapVoliere::rien;
}

EtatVoliere &EtatVoliere::de(AppState &app)
{
    if (auto *e = app.findChild<EtatVoliere *>(QString(), Qt::FindDirectChildrenOnly))
        return *e;
    return *new EtatVoliere(app);
}

EtatVoliere::EtatVoliere(AppState &app) : QObject(&app), m_app(app)
{
    // The search answers Escape itself, and says whether it did.
    app.cascadeEchap().installer(CascadeEchap::Etape::rechercheVoliere, [this] { return echap(); });
}

void EtatVoliere::setRecherche(const QString &texte)
{
    if (texte == m_recherche)
        return;
    m_recherche = texte;
    emit rechercheChanged();
}

void EtatVoliere::setAuFocus(bool valeur)
{
    if (valeur == m_auFocus)
        return;
    m_auFocus = valeur;
    emit auFocusChanged();
}

QList<EntreeVoliere> EtatVoliere::index() const
{
    return IndexVoliere::construire(m_app);
}

QList<GroupeVoliere> EtatVoliere::groupes() const
{
    if (!active())
        return {};
    return RechercheVoliere::filtrer(m_recherche, index(), &m_pliages);
}

bool EtatVoliere::echap()
{
    switch (RechercheVoliere::echap(m_app.fenetres().voliereVisible(), m_recherche, m_auFocus)) {
    case ReponseEchapVoliere::rien:
        return false;
    case ReponseEchapVoliere::effacer:
        setRecherche(QString());
        return true;
    case ReponseEchapVoliere::masquer:
        setAuFocus(false);
        OperationsFenetres::basculerVoliere(m_app, false);
        return true;
    }
    return false;
}

void EtatVoliere::chercher()
{
    OperationsFenetres::basculerVoliere(m_app, true);
    ++m_demandeFocus;
    emit demandeFocusChanged();
}

void EtatVoliere::ouvrir(const EntreeVoliere &e)
{
    using N = EntreeVoliere::Nature;
    switch (e.nature) {
    case N::terminal:
        OperationsFenetres::ouvrirDepuisVoliere(m_app, e.id);
        return;
    case N::conversation:
    case N::document:
    case N::utilitaire:
        StageFenetres::focusFenetreLibre(m_app, e.id);
        m_app.hud().setFocusedCardId(e.id);
        return;
    case N::agent: {
        const auto kind = agentKindFromRaw(e.id.mid(QStringLiteral("agent.").size()));
        if (!e.id.startsWith(QStringLiteral("agent.")) || !kind)
            return;
        if (!m_app.fenetres().estOuverte(*kind))
            OperationsFenetres::ouvrirFenetre(m_app, *kind, QStringLiteral("voliere-recherche"));
        else
            StageFenetres::focusFenetreLibre(m_app, QStringLiteral("fen.") + toRaw(*kind));
        return;
    }
    case N::scene:
        if (e.id == m_app.geo().sceneActive())
            m_app.showToast(Lf(QStringLiteral("Déjà sur %@."), e.titre));
        else
            OperationsScenes::basculerScene(m_app, e.id);
        return;
    case N::recette:
        rejouerRecette(e.id.mid(QStringLiteral("recette.").size()), e.titre);
        return;
    }
}

// The recipe is found again by its id, not its name: two recipes may share a name.
void EtatVoliere::rejouerRecette(const QString &id, const QString &titre)
{
    RecettesStore &store = OperationsRecettes::recettes(m_app);
    store.charger();
    const auto it = std::ranges::find_if(store.recettes(), [&](const RecetteScene &r) { return r.id == id; });
    if (it == store.recettes().end()) {
        m_app.showToast(Lf(QStringLiteral("Aucune recette « %@ »"), titre));
        return;
    }
    const RecetteScene recette = *it;
    const ActionEnAttente action{
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .agent = AgentKind::Chef,
        .categorie = ApprobationCategorie::Autre,
        .titre = Lf(QStringLiteral("Rejouer la recette « %@ »"), recette.nom),
        .detail = IndexVoliere::detailRecette(recette),
        .outil = QStringLiteral("recette.rejouer"),
        .bloqueLaTache = false,
        .creeeA = m_app.horloge().maintenant(),
    };
    QPointer<AppState> garde(&m_app);
    differerApprobation(m_app, action, [garde, recette](bool approuve) -> QCoro::Task<> {
        if (approuve && garde)
            OperationsRecettes::rejouerRecette(*garde, recette);
        co_return;
    });
}

QVariantList EtatVoliere::resultats() const
{
    QVariantList liste;
    for (const GroupeVoliere &g : groupes()) {
        QVariantList items;
        for (const EntreeVoliere &e : g.items)
            items.append(QVariantMap{{QStringLiteral("id"), e.id},
                                     {QStringLiteral("titre"), e.titre},
                                     {QStringLiteral("detail"), e.detail}});
        liste.append(QVariantMap{{QStringLiteral("nature"), RechercheVoliere::toRaw(g.nature)},
                                 {QStringLiteral("enTete"), RechercheVoliere::enTete(g.nature)},
                                 {QStringLiteral("symbole"), RechercheVoliere::symbole(g.nature)},
                                 {QStringLiteral("items"), items}});
    }
    return liste;
}

int EtatVoliere::compte() const
{
    return RechercheVoliere::compte(groupes());
}

void EtatVoliere::ouvrirPremier()
{
    if (const auto e = RechercheVoliere::premier(groupes()))
        ouvrir(*e);
}

void EtatVoliere::ouvrirResultat(const QString &id, const QString &nature)
{
    for (const GroupeVoliere &g : groupes())
        if (RechercheVoliere::toRaw(g.nature) == nature)
            for (const EntreeVoliere &e : g.items)
                if (e.id == id)
                    return ouvrir(e);
}
