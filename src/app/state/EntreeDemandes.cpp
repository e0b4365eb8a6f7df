#include "state/EntreeDemandes.h"

#include "background/VeilleWatch.h"
#include "headless/RepriseExterieure.h"
#include "memory/MemoireCrew.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/ChronoPerf.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "voice/Interruption.h"

#include <QPointer>

#include <utility>

EntreeDemandes::EntreeDemandes(AppState &app) : app(app)
{
    installerEtapeAccueil(EtapeAccueil::masquer, [&app] { app.setAccueilVisible(false); });
    installerEtapeAccueil(EtapeAccueil::reprendreSession, [&app] {
        reprendreLaSessionDuDossier(app, MemoireReprises::partage().maison, app.horloge().maintenant());
    });
    installerEtapeAccueil(EtapeAccueil::reindexerFiches, [&app] { app.memoireCrew().reindexerLesFichesDuDossier(); });
    // How a restarted cockpit gets its active scene's terminals back.
    installerEtapeAccueil(EtapeAccueil::rebrancherScene, [&app] {
        // Its sessions on hosts as well: they outlived the quit just as the local ones.
        OperationsScenes::crochets(app).rebrancherSceneDistante(app.geo().sceneActive());
        OperationsScenes::rebrancherSceneLocale(app, app.geo().sceneActive());
    });
}

void EntreeDemandes::installerEtapeAccueil(EtapeAccueil etape, std::function<void()> action)
{
    etapesAccueil[size_t(etape)] = std::move(action);
}

void EntreeDemandes::submit(const QString &texte, bool fromVoice, bool depuisLaPorte)
{
    const QString demande = texte.trimmed();
    if (demande.isEmpty())
        return;
    fermerAccueil();
    // The card of what can be said answered the request before; this one has its own answer.
    app.setCapacitesVisible(false);
    if (commandeTutoriel && commandeTutoriel(demande))
        return;
    if (aiguillerVersLeGuide && aiguillerVersLeGuide(demande, fromVoice))
        return;
    app.veilleWatch().noteInteraction();
    if (fromVoice && marquerCorrectionVecue)
        marquerCorrectionVecue(demande);
    app.interrompreTour(fromVoice ? Interruption::Source::pushToTalk : Interruption::Source::nouvelleDemande);
    app.replyOriginVoice = fromVoice;
    m_tourDeLaPorte = depuisLaPorte;
    app.derniereDemande = demande;
    const qint64 j = ++app.tourJeton;
    tour = j;
    QPointer<AppState> garde(&app);
    // The turn's own duration, submit to end, for the benches that weigh what surrounds it.
    const std::uint64_t t0 = ChronoPerf::actif() ? ChronoPerf::maintenant() : 0;
    auto fin = [this, garde, j, t0] {
        if (garde && app.tourJeton == j) {
            tour.reset();
            annulation = nullptr;
            if (t0)
                ChronoPerf::ecrire(QStringLiteral("tour"), double(ChronoPerf::maintenant() - t0) / 1e6);
        }
    };
    if (traiterDemande)
        traiterDemande(demande, fin);
    else
        fin();
}

void EntreeDemandes::annulerTour()
{
    if (auto a = std::exchange(annulation, nullptr))
        a();
    tour.reset();
}

void EntreeDemandes::fermerAccueil()
{
    if (!app.accueilVisible())
        return;
    for (const auto &etape : etapesAccueil)
        if (etape)
            etape();
}

void EntreeDemandes::routeRealtimeVerdict(bool oui)
{
    if (verdictTenu && verdictTenu(oui))
        return;
    submit(oui ? QStringLiteral("vas-y") : QStringLiteral("annule"), true);
}

void EntreeDemandes::noteRealtimeError(const QString &message)
{
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Realtime : %@"), message));
    app.showToast(L(QStringLiteral("Realtime indisponible — la prochaine pression réessaie.")));
}
