#include "files/SelectionFichiers.h"

#include "aviary/ApercuFichier.h"
#include "canvas/Choregraphe.h"
#include "files/FenetreFichiers.h"
#include "settings/RangementFenetres.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace SelectionFichiers {

namespace {

// A Hermes agent's paths name files on its host: the local disk holds another file, or none.
bool distant(const AppState &app)
{
    const auto agent = FenetreFichiers::agentFichiers(app);
    return agent && agent->nature == NatureSourceFichiers::hermes;
}

ContenuApercu charger(const AppState &app, const QString &chemin)
{
    if (distant(app))
        return ContenuApercuCas::Absent{L(QStringLiteral("Fichier distant : il vit sur l'hôte de l'agent, pas d'aperçu local."))};
    return ApercuFichier::charger(QUrl::fromLocalFile(chemin));
}

void naitre(AppState &app, CarteFichier carte)
{
    FichiersStore &store = app.fichiers();
    FenetresStore &fenetres = app.fenetres();
    const QString id = carte.id;
    app.choregraphe().naitreDansLaGrille(
        id, QStringLiteral("fichiers-epingler"),
        [&fenetres, id] {
            QHash<QString, double> rangs = fenetres.rangs();
            rangs.insert(id, fenetres.prochainRang());
            fenetres.setRangs(std::move(rangs));
        },
        [&store, carte = std::move(carte)] {
            QList<CarteFichier> cartes = store.cartes();
            cartes.append(carte);
            store.setCartes(std::move(cartes));
        });
    app.choregraphe().demanderRegardNaissance();
}

CarteFichier carteDe(const AppState &app, const QString &chemin, ContenuApercu contenu)
{
    const auto agent = FenetreFichiers::agentFichiers(app);
    return CarteFichier{.id = QStringLiteral("fichiers.") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8),
                        .chemin = chemin,
                        .agent = agent ? agent->nom : L(QStringLiteral("agent")),
                        .teinte = agent ? agent->outil : TeinteLanceur::accent,
                        .contenu = std::move(contenu)};
}

void annoncerEpingle(AppState &app, const QString &chemin)
{
    const QString nom = QFileInfo(chemin).fileName();
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Épinglé · %@"), nom));
    app.showToast(Lf(QStringLiteral("Épinglé — %@"), nom));
}

} // namespace

void selectionnerFichier(AppState &app, const QString &chemin)
{
    FichiersStore &store = app.fichiers();
    const QString absolu = LectureArbre::absolu(chemin, store.racine());
    store.setSelection(absolu);
    QSet<QString> vus = store.vus();
    vus.insert(chemin);
    vus.insert(absolu);
    store.setVus(std::move(vus));
    store.setApercuVisible(true);
    chargerApercuFichier(app);
    store.recalculerYeux();
}

void chargerApercuFichier(AppState &app)
{
    FichiersStore &store = app.fichiers();
    store.veillerApercu(std::nullopt, {});
    const auto selection = store.selection();
    if (!selection) {
        store.setContenu(std::nullopt);
        return;
    }
    store.setContenu(charger(app, *selection));
    if (distant(app))
        return;
    QPointer<AppState> faible(&app);
    const QString chemin = *selection;
    store.veillerApercu(chemin, [faible, chemin] {
        QMetaObject::invokeMethod(
            faible.data(),
            [faible, chemin] {
                if (!faible || faible->fichiers().selection() != chemin)
                    return;
                faible->fichiers().setContenu(charger(*faible, chemin));
                rechargerCartesFichiers(*faible, chemin);
            },
            Qt::QueuedConnection);
    });
}

void basculerApercuFichiers(AppState &app)
{
    app.fichiers().setApercuVisible(!app.fichiers().apercuVisible());
}

void epinglerApercuFichier(AppState &app)
{
    const FichiersStore &store = app.fichiers();
    if (!store.selection() || !store.contenu()) {
        app.showToast(L(QStringLiteral("Aucun fichier sélectionné.")));
        return;
    }
    const QString chemin = *store.selection();
    naitre(app, carteDe(app, chemin, *store.contenu()));
    annoncerEpingle(app, chemin);
}

void montrerEnTexte(AppState &app, const QString &chemin)
{
    ContenuApercu contenu = ContenuApercuCas::Absent{L(QStringLiteral("Ce fichier ne se lit pas."))};
    if (const auto texte = ApercuFichier::lireTexte(QUrl::fromLocalFile(chemin))) {
        QStringList lignes = texte->split(u'\n');
        const bool tronque = lignes.size() > ApercuFichier::plafondLignes;
        if (tronque)
            lignes.resize(ApercuFichier::plafondLignes);
        contenu = ContenuApercuCas::Code{.lignes = lignes, .tronque = tronque};
    }
    naitre(app, carteDe(app, chemin, std::move(contenu)));
    annoncerEpingle(app, chemin);
}

void fermerCarteFichier(AppState &app, const QString &id)
{
    FichiersStore &store = app.fichiers();
    QList<CarteFichier> cartes = store.cartes();
    const auto n = cartes.removeIf([&id](const CarteFichier &c) { return c.id == id; });
    if (n == 0)
        return;
    store.setCartes(std::move(cartes));
    app.choregraphe().oublierLeNoeud(id);
    if (RangementFenetres::aLaFermeture())
        app.choregraphe().demanderRangement(QStringLiteral("fichiers-carte-fermer"));
}

void rechargerCartesFichiers(AppState &app, const QString &chemin)
{
    FichiersStore &store = app.fichiers();
    QList<CarteFichier> cartes = store.cartes();
    bool change = false;
    for (CarteFichier &c : cartes) {
        if (c.chemin != chemin)
            continue;
        c.contenu = ApercuFichier::charger(QUrl::fromLocalFile(chemin));
        change = true;
    }
    if (change)
        store.setCartes(std::move(cartes));
}

void basculerDossierFichiers(AppState &app, const QString &chemin)
{
    FichiersStore &store = app.fichiers();
    QSet<QString> deplies = store.deplies();
    if (deplies.remove(chemin)) {
        store.setDeplies(std::move(deplies));
        return;
    }
    deplies.insert(chemin);
    store.setDeplies(std::move(deplies));
    if (!store.disque().contains(chemin) && store.onglet() == OngletFichiers::dossier) {
        QHash<QString, QList<EntreeDisque>> disque = store.disque();
        disque.insert(chemin, ArbreDisque::lister(chemin, FichiersStore::disqueMax));
        store.setDisque(std::move(disque));
    }
}

void choisirOngletFichiers(AppState &app, OngletFichiers onglet)
{
    FichiersStore &store = app.fichiers();
    store.setOnglet(onglet);
    const QString racine = store.racine();
    if (onglet == OngletFichiers::dossier && !racine.isEmpty() && !store.disque().contains(racine)) {
        QHash<QString, QList<EntreeDisque>> disque = store.disque();
        disque.insert(racine, ArbreDisque::lister(racine, FichiersStore::disqueMax));
        store.setDisque(std::move(disque));
    }
}

} // namespace SelectionFichiers
