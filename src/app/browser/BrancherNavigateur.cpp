#include "browser/BrancherNavigateur.h"

#include "browser/ActionsPage.h"
#include "browser/BrowserStore.h"
#include "canvas/Choregraphe.h"
#include "hosts/PosteRetour.h"
#include "kit/shim/OuvertureRoutee.h"
#include "kit/transfer/BecqueeRetour.h"
#include "orchestrator/WebPilot.h"
#include "platform/OuvreurFichiers.h"
#include "scenes/CadrageCanvas.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/JobLivraison.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/SurfaceUtilitaire.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace BrancherNavigateur {

BrowserStore &browser(AppState &app)
{
    if (auto *store = app.findChild<BrowserStore *>(QString(), Qt::FindDirectChildrenOnly))
        return *store;
    const QString accueil = QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_NAVIGATEUR_ACCUEIL"));
    return *new BrowserStore(BrowserStore::accueilDe(accueil), &app);
}

void brancher(AppState &app)
{
    app.tuiles().loadURL = [&app](const QUrl &url) { browser(app).loadURL(url); };
    browser(app).ouvrirDehors = [](const QUrl &url) { OuvreurFichiers::ouvrir(url.toString()); };

    ActionsPage &page = ActionsPage::de(app);
    app.choregraphe().sources.pageReading = [&page] { return page.pageReading().has_value(); };
    app.choregraphe().sources.pendingPageAction = [&page] { return page.pendingPageAction().has_value(); };
    app.cascadeEchap().installer(
        CascadeEchap::Etape::actionPageEnAttente, [&page] { return page.pendingPageAction().has_value(); },
        [&page] { page.cancelPageAction(); });
    // A realtime yes or no goes to a held tool call first, then to the held page action.
    auto avant = app.entree().verdictTenu.prendre();
    app.entree().verdictTenu = [&page, avant](bool oui) {
        if (avant && avant(oui))
            return true;
        if (!page.pendingPageAction())
            return false;
        oui ? page.confirmPageAction() : page.cancelPageAction();
        return true;
    };
}

namespace {

// A target written as a path: it names a file of this machine, never a search.
bool ecritCommeUnChemin(const QString &cible)
{
    for (const char *debut : {"/", "~/", "./", "../"})
        if (cible.startsWith(QLatin1StringView(debut)))
            return true;
    return cible == u"~";
}

} // namespace

std::optional<QString> refusOuvrirWeb(const QString &cibleDemandee, bool externe)
{
    const QString cible = cibleDemandee.trimmed();
    if (const auto schema = WebPilot::schemaNonWeb(cible))
        return Lf(QStringLiteral("Je n'ouvre que les adresses web (http ou https) : un lien « %@: » n'est ni ouvert "
                                 "ni cherché."),
                  *schema);
    if (ecritCommeUnChemin(cible)
        && !QFileInfo::exists(OuvertureRoutee::absolu(cible, QDir::currentPath(), QDir::homePath())))
        return Lf(QStringLiteral("Fichier introuvable : « %@ ». Un chemin n'est pas envoyé au moteur de recherche."),
                  cible);
    // A local file shows in the card only as a page; anything else would go to whatever the
    // desktop opens it with, on a word of an agent.
    if (!externe && OuvertureRoutee::cheminLocal(cible)) {
        const QFileInfo info(OuvertureRoutee::absolu(cible, QDir::currentPath(), QDir::homePath()));
        if (info.exists() && (!info.isFile() || !BecqueeRetour::seRendDansNavigateur(info.fileName())))
            return Lf(
                QStringLiteral("« %@ » n'est pas une page web : la carte navigateur ne montre que les pages "
                               "html et svg. Avec externe, il s'ouvre dans l'application du système."),
                info.fileName());
    }
    return std::nullopt;
}

QString ouvrirWeb(AppState &app, const QString &cibleDemandee, bool externe)
{
    const QString cible = cibleDemandee.trimmed();
    if (cible.isEmpty())
        return L(QStringLiteral("Vous ne m'avez pas dit quelle page ouvrir."));
    if (const auto refus = refusOuvrirWeb(cible, externe)) {
        app.addHistory(QStringLiteral("✕"), *refus);
        app.showToast(*refus);
        return *refus;
    }
    if (OuvertureRoutee::cheminLocal(cible)) {
        const QString chemin = OuvertureRoutee::absolu(cible, QDir::currentPath(), QDir::homePath());
        const QFileInfo info(chemin);
        if (info.exists()) {
            const QString nom = info.fileName();
            if (externe) {
                OuvreurFichiers::ouvrir(info.absoluteFilePath());
                app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Fichier externe — %@"), nom));
                app.showToast(nom);
                return Lf(QStringLiteral("J'ouvre %@ dans l'application du système."), nom);
            }
            PosteRetour::de(app).ouvrirEnGrand(QUrl::fromLocalFile(info.absoluteFilePath()));
            app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Fichier — %@"), nom));
            app.showToast(nom);
            return Lf(QStringLiteral("J'ouvre %@."), nom);
        }
    }
    const WebPilot::Plan plan = WebPilot::plan(cible, std::nullopt);
    if (externe) {
        OuvreurFichiers::ouvrir(plan.url.toString());
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Web externe — %@"), plan.spoken));
        app.showToast(plan.spoken);
        return Lf(QStringLiteral("%@ dans le navigateur système."), plan.spoken);
    }
    TuilesUtilitaires::setBrowser(app, true);
    browser(app).loadURL(plan.url);
    if (const auto &observer = app.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::webOuvert);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Web — %@"), plan.spoken));
    app.showToast(plan.spoken);
    return plan.spoken + u'.';
}

bool ouvrirPageEnGrand(AppState &app, const QUrl &fichier)
{
    if (!BecqueeRetour::seRendDansNavigateur(fichier.fileName()))
        return false;
    browser(app).loadFichierLocal(fichier);
    TuilesUtilitaires::setBrowser(app, true);
    const QString id = SurfacesUtilitaires::cardId(SurfaceUtilitaire::navigateur);
    app.fenetres().setFocusId(id);
    app.choreograph(QStringLiteral("becquee-retour"), true, false);
    CadrageCanvas::revealCardIfNeeded(app, id);
    return true;
}

void sendBrowserReview(AppState &app, const QList<BrowserReviewNote> &notes, const QList<BrowserReviewEdit> &edits,
                       const std::optional<QString> &agentName)
{
    if (notes.isEmpty() && edits.isEmpty())
        return;
    const TerminauxStore &terminaux = app.terminaux();
    QStringList vivants;
    for (const SessionTerminal &s : terminaux.sessions())
        if (CycleTerminal::estVivant(s.vie))
            vivants << s.sessionId;
    std::optional<QString> choisi;
    if (agentName && !agentName->trimmed().isEmpty()) {
        const auto session = terminaux.terminalNomme(*agentName);
        if (!session || !CycleTerminal::estVivant(session->vie)) {
            app.say(Lf(QStringLiteral("Je ne trouve pas d'agent vivant nommé %@."), *agentName));
            return;
        }
        choisi = session->sessionId;
    } else if (const auto focus = app.fenetres().focusId(); focus && vivants.contains(*focus)) {
        choisi = focus;
    } else if (const auto regarde = terminaux.dernierRegarde(); regarde && vivants.contains(*regarde)) {
        choisi = regarde;
    } else if (!vivants.isEmpty()) {
        choisi = vivants.last();
    }
    const auto session = choisi ? terminaux.session(*choisi) : std::nullopt;
    if (!session) {
        app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Revue navigateur gardée : aucun agent ouvert.")));
        app.showToast(L(QStringLiteral("Ouvrez un agent pour envoyer la revue.")));
        return;
    }
    const auto url = browser(app).currentURL();
    const QString prompt = RevuePrompt::make(notes, edits, url ? url->toString() : QString());
    const ResultatEnvoi r = app.posteTerminaux().livrerAuTerminal(
        session->sessionId, prompt, NaturesLivraison::Collage{.avecRetour = true}, false, app.horloge().maintenant());
    if (std::holds_alternative<ResultatsEnvoi::Refuse>(r)) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Revue navigateur non livrée à %@."), session->nom));
        app.showToast(L(QStringLiteral("La revue n'est pas partie.")));
        return;
    }
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Revue navigateur envoyée à %@ (%lld élément(s))"), session->nom,
                                          qint64(notes.size() + edits.size())));
    app.showToast(Lf(QStringLiteral("Revue envoyée à %@."), session->nom));
}

} // namespace BrancherNavigateur
