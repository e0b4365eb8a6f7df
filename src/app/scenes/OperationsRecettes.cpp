#include "scenes/OperationsRecettes.h"

#include "aviary/OperationsDocuments.h"
#include "canvas/Choregraphe.h"
#include "kit/agents/AgentCLI.h"
#include "missions/ApprobationsEtat.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/Recettes.h"
#include "scenes/RecettesStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace OperationsRecettes {

namespace {

const QString raison = QStringLiteral("recette");

QString dernierComposant(const QString &chemin)
{
    return QFileInfo(chemin).fileName();
}

// A recipe's folder here: the home folder for an empty one or one that is gone (counted).
QString dossierIci(const QString &dossier, const QString &home, int &manquants)
{
    if (dossier.isEmpty())
        return home;
    const QString normal = SceneWorkspace::normaliserDossier(dossier);
    if (QFileInfo(normal).isDir())
        return normal;
    ++manquants;
    return home;
}

// The pin of a recipe window put back on the window opened for it, before the layout pass.
void appliquerEpingleRecette(AppState &app, const FenetreRecette &fenetre, const QString &carte)
{
    if (!fenetre.epingle)
        return;
    QSet<QString> epingles = app.choregraphe().epingles();
    epingles.insert(carte);
    app.choregraphe().setEpingles(std::move(epingles));
    if (fenetre.position)
        app.geo().setPosition(carte, *fenetre.position);
    if (fenetre.taille)
        app.geo().setSize(carte, *fenetre.taille);
}

// The recipe a spoken name designates, the name cleaned (or left as said when nothing is left).
struct Recherche {
    QString nom;
    std::optional<RecetteScene> recette;
};
Recherche chercher(AppState &app, const QString &demande)
{
    const QString nom = Recettes::nomValide(demande, Recettes::nomMax).value_or(demande);
    RecettesStore &store = recettes(app);
    store.charger();
    const auto trouvee = Recettes::resoudre(nom, store.recettes());
    if (!trouvee)
        app.showToast(Lf(QStringLiteral("Aucune recette « %@ »"), nom));
    return {nom, trouvee};
}

void refusDisque(AppState &app)
{
    app.showToast(L(QStringLiteral("Recette non enregistrée — le disque a refusé.")));
}

void enregistree(AppState &app, const QString &nom)
{
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Recette enregistrée : %@"), nom));
    app.showToast(Lf(QStringLiteral("Recette enregistrée — %@"), nom));
}

void trancher(AppState &app, const RecetteScene &recette, bool approuve)
{
    if (!approuve) {
        app.showToast(Lf(QStringLiteral("Recette %@ conservée."), recette.nom));
        return;
    }
    // The very recipe asked about: by the time of the decision its name may designate another.
    RecettesStore &store = recettes(app);
    if (!store.contient(recette.id)) {
        app.showToast(Lf(QStringLiteral("Aucune recette « %@ »"), recette.nom));
        return;
    }
    if (!store.retirerParId(recette.id)) {
        app.showToast(L(QStringLiteral("Suppression impossible — le disque a refusé.")));
        return;
    }
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Recette supprimée : %@"), recette.nom));
    app.showToast(Lf(QStringLiteral("Recette supprimée — %@"), recette.nom));
    app.say(Lf(QStringLiteral("Recette %@ supprimée."), recette.nom));
}

} // namespace

RecettesStore &recettes(AppState &app)
{
    if (auto *s = app.findChild<RecettesStore *>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    return installer(app, QDir::homePath());
}

RecettesStore &installer(AppState &app, const QString &home)
{
    delete app.findChild<RecettesStore *>(QString(), Qt::FindDirectChildrenOnly);
    auto *store = new RecettesStore(home, &app);
    store->crochets.capturerSceneCourante = [&app] { OperationsScenes::capturerSceneCourante(app); };
    store->crochets.nouvelleScene = [&app](const QString &nom, const std::optional<QString> &dossier) {
        OperationsScenes::nouvelleScene(app, nom, dossier);
    };
    store->crochets.ouvrirDocument = [&app](const QString &chemin, const QString &pourquoi) {
        return std::optional(OperationsDocuments::ouvrirDocument(app, QUrl::fromLocalFile(chemin), pourquoi));
    };
    QObject::connect(store, &RecettesStore::misDeCote, &app, [&app](const QString &copie) {
        app.showToast(Lf(QStringLiteral("recettes.json était illisible : gardé à part sous %@."),
                         QFileInfo(copie).fileName()));
    });
    return *store;
}

RecetteScene photographier(AppState &app, const QString &nom)
{
    RecettesStore &store = recettes(app);
    if (store.crochets.capturerSceneCourante)
        store.crochets.capturerSceneCourante();
    return Recettes::capturer(nom, app.geo().sceneCourante(), app.terminaux().sessions(), app.fenetres().docs(),
                              app.choregraphe().epingles(), app.geo().positions(), app.geo().sizes(),
                              app.horloge().maintenant());
}

std::optional<RecetteScene> sauverRecette(AppState &app, const QString &nom)
{
    const auto valide = Recettes::nomValide(nom, Recettes::nomMax);
    if (!valide) {
        app.say(L(QStringLiteral("Donnez un nom à la recette : « sauvegarde cette scène comme recette Sources ».")));
        return std::nullopt;
    }
    const RecetteScene recette = photographier(app, *valide);
    if (!recettes(app).poser(recette)) {
        refusDisque(app);
        app.say(L(QStringLiteral("Je n'ai pas pu écrire la recette sur le disque.")));
        return std::nullopt;
    }
    enregistree(app, *valide);
    if (recette.fenetres.isEmpty())
        app.say(Lf(QStringLiteral("Recette %@ enregistrée. Elle est vide : cette scène n'a aucune fenêtre."), *valide));
    else
        app.say(Lf(QStringLiteral("Recette %@ enregistrée, %lld fenêtres."), *valide, qint64(recette.fenetres.size())));
    return recette;
}

std::optional<RecetteScene> sauverRecetteEditee(AppState &app, const QString &nom,
                                                const QList<FenetreRecette> &fenetres)
{
    const auto valide = Recettes::nomValide(nom, Recettes::nomMax);
    if (!valide) {
        app.showToast(L(QStringLiteral("Donnez un nom à la recette.")));
        return std::nullopt;
    }
    RecetteScene recette = photographier(app, *valide);
    recette.fenetres = fenetres;
    if (!recettes(app).poser(recette)) {
        refusDisque(app);
        return std::nullopt;
    }
    enregistree(app, *valide);
    return recette;
}

void listerRecettes(AppState &app)
{
    RecettesStore &store = recettes(app);
    store.charger();
    const QString texte = Recettes::enonce(store.recettes());
    app.addHistory(QStringLiteral("•"), texte);
    app.showToast(texte);
    app.say(texte);
}

bool ouvrirRecette(AppState &app, const QString &demande)
{
    const auto [nom, trouvee] = chercher(app, demande);
    RecettesStore &store = recettes(app);
    if (!trouvee) {
        if (store.recettes().isEmpty())
            app.say(Lf(QStringLiteral("Je ne connais aucune recette %@. Aucune n'est enregistrée pour l'instant."), nom));
        else
            app.say(Lf(QStringLiteral("Je ne connais aucune recette %@. J'ai : %@."), nom,
                       store.noms().join(QStringLiteral(", "))));
        return false;
    }
    return rejouerRecette(app, *trouvee);
}

bool rejouerRecette(AppState &app, const RecetteScene &r)
{
    RecettesStore &store = recettes(app);
    const QString home = store.home();
    int manquants = 0;
    int ouvertes = 0;

    std::optional<QString> dossierScene;
    if (r.dossier)
        dossierScene = dossierIci(*r.dossier, home, manquants);
    if (store.crochets.nouvelleScene)
        store.crochets.nouvelleScene(r.nom, dossierScene);

    for (const FenetreRecette &f : r.fenetres) {
        switch (f.nature) {
        case FenetreRecette::Nature::terminal: {
            const auto cli = f.cli ? AgentCLI::parId(*f.cli) : std::nullopt;
            if (!cli)
                break;
            if (!cli->disponible()) {
                app.addHistory(QStringLiteral("✕"),
                               Lf(QStringLiteral("Recette %@ : %@ n'est pas installé ici."), r.nom, cli->titre));
                break;
            }
            const QString dossier = dossierIci(f.dossier.value_or(QString()), home, manquants);
            if (const auto id = app.posteTerminaux().ouvrirTerminal(
                    *cli, {.dossier = dossier, .reason = raison, .resterDansLaScene = true})) {
                appliquerEpingleRecette(app, f, *id);
                ++ouvertes;
            }
            break;
        }
        case FenetreRecette::Nature::document: {
            if (!f.chemin || !QFileInfo::exists(*f.chemin)) {
                app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Recette %@ : document introuvable — %@"), r.nom,
                                                       dernierComposant(f.chemin.value_or(QString()))));
                break;
            }
            const auto id = store.crochets.ouvrirDocument ? store.crochets.ouvrirDocument(*f.chemin, raison)
                                                          : std::nullopt;
            if (id) {
                appliquerEpingleRecette(app, f, *id);
                ++ouvertes;
            }
            break;
        }
        case FenetreRecette::Nature::agent: {
            const auto kind = f.agent ? agentKindFromRaw(*f.agent) : std::nullopt;
            if (!kind)
                break;
            OperationsFenetres::ouvrirFenetre(app, *kind, raison);
            appliquerEpingleRecette(app, f, QStringLiteral("fen.") + *f.agent);
            ++ouvertes;
            break;
        }
        }
    }

    OperationsFenetres::appliquerPlan(app, r.plan, std::nullopt);
    app.choreograph(QStringLiteral("apply-layout"), true, true);
    app.showToast(Lf(QStringLiteral("Scène depuis la recette — %@"), r.nom));
    if (manquants > 0) {
        app.showToast(Lf(QStringLiteral("Recette %@ — %lld dossier(s) introuvable(s) : ouverture dans votre dossier "
                                        "personnel."),
                         r.nom, qint64(manquants)));
        app.say(Lf(QStringLiteral("Scène %@ créée. %lld dossier de la recette n'existe plus : la fenêtre s'ouvre dans "
                                  "votre dossier personnel."),
                   r.nom, qint64(manquants)));
    } else if (ouvertes > 0) {
        app.say(Lf(QStringLiteral("Scène %@ créée, %lld fenêtres rouvertes."), r.nom, qint64(ouvertes)));
    } else {
        app.say(Lf(QStringLiteral("Scène %@ créée. La recette n'a rien à rouvrir ici."), r.nom));
    }
    app.scheduleSave();
    return true;
}

void supprimerRecette(AppState &app, const QString &demande)
{
    const auto [nom, trouvee] = chercher(app, demande);
    if (!trouvee) {
        app.say(Lf(QStringLiteral("Je ne connais aucune recette %@."), nom));
        return;
    }
    const RecetteScene recette = *trouvee;
    const ActionEnAttente action{
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .agent = AgentKind::Chef,
        .categorie = ApprobationCategorie::Autre,
        .titre = Lf(QStringLiteral("Supprimer la recette « %@ »"), recette.nom),
        .detail = Lf(QStringLiteral("%@ — %lld fenêtre(s) · %@"), recette.nom, qint64(recette.fenetres.size()),
                     PlansFenetres::libelle(recette.plan)),
        .outil = QStringLiteral("recette.supprimer"),
        .bloqueLaTache = false,
        .creeeA = app.horloge().maintenant(),
    };
    QPointer<AppState> garde(&app);
    differerApprobation(app, action, [garde, recette](bool approuve) -> QCoro::Task<> {
        if (garde)
            trancher(*garde, recette, approuve);
        co_return;
    });
    app.say(Lf(QStringLiteral("Je supprime la recette %@ ? Dites « vas-y » pour confirmer."), recette.nom));
}

} // namespace OperationsRecettes
