#include "hosts/PosteRetour.h"

#include "browser/BrancherNavigateur.h"
#include "files/voix/CrochetsFichiers.h"
#include "hosts/PorteurRetour.h"
#include "kit/transfer/BecqueeRetour.h"
#include "platform/OuvreurFichiers.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

void marquer(AppState &app, const QString &sessionId, const std::optional<EtatBecquee> &etat)
{
    app.terminaux().modifier(sessionId, [&](SessionTerminal &s) { s.becquee = etat; });
}

} // namespace

PosteRetour &PosteRetour::de(AppState &app)
{
    if (auto *p = app.findChild<PosteRetour *>(QString(), Qt::FindDirectChildrenOnly))
        return *p;
    return *new PosteRetour(app);
}

PosteRetour::PosteRetour(AppState &app) : QObject(&app), m_app(app) {}

bool PosteRetour::seLanceraitAlOuverture(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    return info.isFile() && info.isExecutable();
}

QString PosteRetour::dansLeDossier(const QString &chemin, const QString &dossier)
{
    const bool ancre = chemin.startsWith(u'/') || chemin == u"~" || chemin.startsWith(QLatin1String("~/"));
    if (ancre || dossier.isEmpty())
        return chemin;
    QString base = dossier;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base == u"/" ? base + chemin : base + u'/' + chemin;
}

void PosteRetour::voirFichierProduit(const QString &chemin, const QString &sessionId)
{
    const QDateTime maintenant = m_app.horloge().maintenant();
    if (chemin == m_dernierChemin && m_dernierQuand.isValid() &&
        m_dernierQuand.msecsTo(maintenant) < antiRebond.count())
        return;
    m_dernierChemin = chemin;
    m_dernierQuand = maintenant;

    TerminauxStore &store = m_app.terminaux();
    const auto session = store.session(sessionId);
    if (!session)
        return;
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    const QString nom = parts.isEmpty() ? chemin : parts.last();

    m_app.fenetres().setFocusId(sessionId);
    store.setDernierRegarde(sessionId);

    // Relative to where the agent works, not to where the cockpit was started.
    const QString place = dansLeDossier(chemin, session->cwd);
    if (session->hote) {
        rapatrier(sessionId, nom, place, *session->hote, session->nom);
        return;
    }
    const QString local = QDir(QDir::homePath()).absoluteFilePath(BecqueeRetour::developperTilde(place, QDir::homePath()));
    if (!QFileInfo::exists(local)) {
        echouerRetour(sessionId, nom, L(QStringLiteral("ce fichier n'existe pas (déjà effacé ?)")));
        return;
    }
    ouvrirEnGrand(QUrl::fromLocalFile(local));
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Retour ← %@ · %@"), session->nom, nom));
}

QCoro::Task<void> PosteRetour::rapatrier(QString sessionId, QString nom, QString chemin, HoteSSH hote,
                                         QString nomSession)
{
    QPointer<PosteRetour> moi(this);
    marquer(m_app, sessionId, EtatsBecquee::Retour{nom});
    // Named before its co_await: g++ 12 destroys the temporaries of a co_await expression twice.
    QFuture<ResultatRetour> copie = PorteurRetour::rapatrier(hote, chemin);
    const ResultatRetour resultat = co_await copie;
    if (!moi)
        co_return;
    if (const auto *rate = std::get_if<ResultatsRetour::Rate>(&resultat)) {
        echouerRetour(sessionId, nom, rate->cause);
        co_return;
    }
    // A session closed meanwhile still gets its file; only its marks are gone with it.
    marquer(m_app, sessionId, std::nullopt);
    ouvrirEnGrand(std::get<ResultatsRetour::Pose>(resultat).url);
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Retour ← %@ · %@ de %@"), nomSession, nom, hote.nom));
}

void PosteRetour::ouvrirEnGrand(const QUrl &url)
{
    // Absolute, a name such as "-x.pdf" never reaches the opener as one of its options.
    const QString chemin = QFileInfo(url.toLocalFile()).absoluteFilePath();
    if (seLanceraitAlOuverture(chemin)) {
        const QString nom = QFileInfo(chemin).fileName();
        m_app.showToast(Lf(QStringLiteral("%@ se lancerait à l'ouverture : je le montre en texte, sans l'exécuter."),
                           nom));
        m_app.crochetsFichiers().montrerEnTexte(chemin);
        return;
    }
    // Web pages show in the cockpit's browser; anything else in the desktop's application.
    if (!BrancherNavigateur::ouvrirPageEnGrand(m_app, QUrl::fromLocalFile(chemin)))
        OuvreurFichiers::ouvrir(chemin);
}

void PosteRetour::echouerRetour(const QString &sessionId, const QString &nom, const QString &cause)
{
    if (!m_app.terminaux().index(sessionId))
        return;
    const QString message = Lf(QStringLiteral("%@ n'est pas revenu — %@"), nom, cause);
    marquer(m_app, sessionId, EtatsBecquee::Echec{message});
    m_app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Retour refusé · %@"), message));
    // Cleared later only if nothing else has been shown since.
    const quint64 cle = m_prochainEffacement++;
    QPointer<PosteRetour> moi(this);
    m_effacements.insert(cle, m_app.horloge().apres(dureeEchec, [moi, cle, sessionId, message] {
        if (!moi)
            return;
        const auto session = moi->m_app.terminaux().session(sessionId);
        if (session && session->becquee == std::optional<EtatBecquee>(EtatsBecquee::Echec{message}))
            marquer(moi->m_app, sessionId, std::nullopt);
        moi->m_effacements.remove(cle);
    }));
}
