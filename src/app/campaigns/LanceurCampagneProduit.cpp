#include "campaigns/LanceurCampagneProduit.h"

#include "campaigns/FixturesProduit.h"
#include "campaigns/PlanProduit.h"
#include "campaigns/RapportsProduit.h"
#include "campaigns/ReglageCampagneProduit.h"
#include "campaigns/SeanceCampagneProduit.h"
#include "campaigns/SurfaceProduitFactice.h"
#include "kit/texte/Pliage.h"
#include "memory/FichierTexte.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/TerminauxStore.h"

#include <QGuiApplication>
#include <QPointer>

#include <cstdio>

namespace {

void imprimer(const QString &ligne)
{
    const QByteArray octets = ligne.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), stdout);
    std::fflush(stdout);
}

QCoro::Task<void> passe(QPointer<AppState> app, QString chemin, QProcessEnvironment env, bool quitter)
{
    const RapportProduit rapport = co_await LanceurCampagneProduit::jouerReel(chemin, *app, env);
    LanceurCampagneProduit::ecrireRapport(rapport, env);
    imprimer(rapport.ligne());
    if (quitter)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QGuiApplication::quit(); }, Qt::QueuedConnection);
}

} // namespace

namespace LanceurCampagneProduit {

void lancerSiDemande(AppState &app, const QProcessEnvironment &env)
{
    const std::optional<QString> chemin = ReglageCampagneProduit::chemin(env);
    // At most one pass per process, even if the root view is set up again.
    static bool lancee = false;
    if (!chemin || lancee)
        return;
    lancee = true;
    const bool quitter = ReglageCampagneProduit::quitter(env);
    QPointer<AppState> etat(&app);
    // After the set-up that called this has returned.
    QMetaObject::invokeMethod(
        &app, [etat, chemin = *chemin, env, quitter] {
            if (etat)
                (void)passe(etat, chemin, env, quitter);
        },
        Qt::QueuedConnection);
}

QCoro::Task<RapportProduit> jouerReel(QString chemin, AppState &app, QProcessEnvironment env)
{
    Horloge &horloge = app.horloge();
    RapportProduit rapport;
    rapport.plan = chemin;
    rapport.mode = ModeProduit::local;
    rapport.stt = QStringLiteral("injecte");
    rapport.debut = horloge.maintenant();

    const std::optional<QString> texte = FichierTexte::lireUtf8(chemin);
    if (!texte) {
        rapport.erreursPlan = {QStringLiteral("plan illisible : ") + chemin};
        co_return rapport;
    }
    const PlanProduit::Lecture plan = PlanProduit::lire(*texte);
    rapport.erreursPlan = plan.erreurs;
    if (!plan.erreurs.isEmpty())
        co_return rapport;

    const QString corpus = ReglageCampagneProduit::corpus(env);
    if (const auto voix = FichierTexte::lireUtf8(corpus + u'/' + QString::fromLatin1(CorpusProduit::fichierVoix)))
        rapport.voix = voix->trimmed();

    app.terminaux().fabrique = [] { return std::make_shared<SurfaceProduitFactice>(); };

    SeanceCampagneProduit seance(app, corpus);
    rapport.stt = co_await seance.preparerSTT(env.value(QStringLiteral("WX_VOIX_PRODUIT_STT")));

    const QDateTime debutJeu = horloge.maintenant();
    rapport.resultats = co_await seance.jouer(plan.scenarios, ModeProduit::local, ReglageCampagneProduit::ids(env));
    rapport.secondes = double(debutJeu.msecsTo(horloge.maintenant())) / 1000.0;

    FixturesProduit::nettoyer(app);
    co_return rapport;
}

} // namespace LanceurCampagneProduit
