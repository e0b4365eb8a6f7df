#include "hosts/PosteBecquee.h"

#include "hosts/DossierBecquee.h"
#include "hosts/ImagesBecquee.h"
#include "hosts/PorteurBecquee.h"
#include "kit/transfer/Becquee.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/EtatTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimeZone>

namespace {

PosteBecquee::Collage lireLePressePapiers()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QMimeData *donnees = app ? QGuiApplication::clipboard()->mimeData() : nullptr;
    if (!donnees || !donnees->hasImage())
        return {};
    return {qvariant_cast<QImage>(donnees->imageData()), donnees->hasText() && !donnees->text().isEmpty()};
}

} // namespace

PosteBecquee &PosteBecquee::de(AppState &app)
{
    if (auto *p = app.findChild<PosteBecquee *>(QString(), Qt::FindDirectChildrenOnly))
        return *p;
    return *new PosteBecquee(app);
}

PosteBecquee::PosteBecquee(AppState &app) : QObject(&app), m_app(app)
{
    pressePapiers = lireLePressePapiers;
    connect(&app.terminaux(), &TerminauxStore::surfacesMonteesChanged, this, &PosteBecquee::brancherCollages);
    brancherCollages();
}

void PosteBecquee::brancherCollages()
{
    TerminauxStore &store = m_app.terminaux();
    QHash<QString, const SurfaceTerminal *> branchees;
    for (const QString &id : store.surfacesMontees()) {
        const std::shared_ptr<SurfaceTerminal> surface = store.surface(id);
        if (!surface)
            continue;
        if (m_surfacesBranchees.value(id) != surface.get()) {
            QPointer<PosteBecquee> moi(this);
            surface->surCollageImage([moi, id] { return moi && moi->collerImageBecquee(id); });
        }
        branchees.insert(id, surface.get());
    }
    m_surfacesBranchees = branchees;
}

QString PosteBecquee::fichierLisibleParAgent(const QString &fichier, const std::optional<QString> &dossier,
                                             qint64 secondes)
{
    if (!dossier || !Becquee::doitConvertir(ImagesBecquee::entete(fichier)))
        return fichier;
    const auto heic = ImagesBecquee::lireImage(fichier);
    const auto jpeg = heic ? ImagesBecquee::heicEnJpeg(*heic) : std::nullopt;
    if (!jpeg)
        return fichier;
    const QString base =
        QStringLiteral("becquee-") + QString::number(secondes) + u'-' + QFileInfo(fichier).completeBaseName();
    return DossierBecquee::creerExclusif(*dossier, base, QStringLiteral(".jpg"), *jpeg).value_or(fichier);
}

void PosteBecquee::montrerApercu(SurfaceTerminal &surface, const QString &fichier)
{
    const auto octets = ImagesBecquee::lireImage(fichier);
    const auto png = octets ? ImagesBecquee::enPng(*octets) : std::nullopt;
    if (png)
        surface.afficherApercu(*png, Becquee::kittyColonnes(surface.grille().cols));
}

void PosteBecquee::deposerBecquee(const QList<QUrl> &urls, const QString &sessionId)
{
    QStringList fichiers;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            fichiers.append(url.toLocalFile());
    if (fichiers.isEmpty())
        return;
    TerminauxStore &store = m_app.terminaux();
    const auto session = store.session(sessionId);
    const std::shared_ptr<SurfaceTerminal> surface = session ? store.surface(sessionId) : nullptr;
    if (!surface)
        return;
    if (CycleTerminal::estFini(session->vie)) {
        m_app.showToast(Lf(QStringLiteral("La session %@ est terminée."), session->nom));
        return;
    }
    m_app.fenetres().setFocusId(sessionId);
    store.setDernierRegarde(sessionId);

    // HEIC copies only need the private folder; it is made on the first one.
    const qint64 secondes = m_app.horloge().maintenant().toSecsSinceEpoch();
    std::optional<std::optional<QString>> dossier;
    QStringList lisibles;
    for (const QString &fichier : fichiers) {
        if (!Becquee::doitConvertir(ImagesBecquee::entete(fichier))) {
            lisibles.append(fichier);
            continue;
        }
        if (!dossier)
            dossier = DossierBecquee::preparer();
        lisibles.append(fichierLisibleParAgent(fichier, *dossier, secondes));
    }
    for (const QString &fichier : lisibles)
        montrerApercu(*surface, fichier);

    if (!session->hote) {
        for (const QString &fichier : lisibles)
            m_app.posteTerminaux().livrerAuTerminal(sessionId, fichier, NaturesLivraison::Insertion{}, false,
                                                    m_app.horloge().maintenant());
        m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Becquée → %@ · %lld fichier(s)"),
                                                 session->nom, qint64(lisibles.size())));
        surface->prendreLeClavier();
        return;
    }
    envoyerAuHote(lisibles, sessionId, *session->hote);
}

QCoro::Task<void> PosteBecquee::envoyerAuHote(QStringList fichiers, QString sessionId, HoteSSH hote)
{
    QPointer<PosteBecquee> moi(this);
    // Every file of one drop carries the drop's time in its name.
    const QDateTime date = m_app.horloge().maintenant();
    for (qsizetype i = 0; i < fichiers.size(); ++i) {
        const QString nom = QFileInfo(fichiers[i]).fileName();
        marquerBecquee(sessionId, EtatsBecquee::Envoi{nom});
        const QString nomDistant = Becquee::nomDepose(nom, date, int(i), QTimeZone::systemTimeZone());
        QCoro::Task<ResultatBecquee> transfert = PorteurBecquee::envoyer(fichiers[i], hote, nomDistant);
        const ResultatBecquee resultat = co_await std::move(transfert);
        if (!moi)
            co_return;
        if (const auto *rate = std::get_if<ResultatsBecquee::Rate>(&resultat)) {
            echouerBecquee(sessionId, nom, rate->cause);
            continue;
        }
        // The terminal closed while its file travelled: the file stays on the host, unsaid.
        TerminauxStore &store = m_app.terminaux();
        const auto session = store.session(sessionId);
        const std::shared_ptr<SurfaceTerminal> surface = session ? store.surface(sessionId) : nullptr;
        if (!surface)
            continue;
        marquerBecquee(sessionId, std::nullopt);
        m_app.posteTerminaux().livrerAuTerminal(sessionId, std::get<ResultatsBecquee::Pose>(resultat).chemin,
                                                NaturesLivraison::Insertion{}, false,
                                                m_app.horloge().maintenant());
        surface->prendreLeClavier();
        m_app.addHistory(QStringLiteral("✓"),
                         Lf(QStringLiteral("Becquée → %@ · %@ sur %@"), session->nom, nom, hote.nom));
    }
}

void PosteBecquee::marquerBecquee(const QString &sessionId, const std::optional<EtatBecquee> &etat)
{
    m_app.terminaux().modifier(sessionId, [&](SessionTerminal &s) { s.becquee = etat; });
}

void PosteBecquee::echouerBecquee(const QString &sessionId, const QString &nom, const QString &cause)
{
    if (!m_app.terminaux().index(sessionId))
        return;
    const QString message = Lf(QStringLiteral("%@ n'est pas arrivé — %@"), nom, cause);
    marquerBecquee(sessionId, EtatsBecquee::Echec{message});
    m_app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Becquée refusée · %@"), message));
    // Cleared later only if nothing else has been shown since.
    const quint64 cle = m_prochainEffacement++;
    QPointer<PosteBecquee> moi(this);
    m_effacements.insert(cle, m_app.horloge().apres(dureeEchec, [moi, cle, sessionId, message] {
        if (!moi)
            return;
        const auto session = moi->m_app.terminaux().session(sessionId);
        if (session && session->becquee == std::optional<EtatBecquee>(EtatsBecquee::Echec{message}))
            moi->marquerBecquee(sessionId, std::nullopt);
        moi->m_effacements.remove(cle);
    }));
}

bool PosteBecquee::collerImageBecquee(const QString &sessionId)
{
    const Collage collage = pressePapiers ? pressePapiers() : Collage{};
    if (collage.image.isNull() || collage.texte)
        return false;
    const auto png = ImagesBecquee::enPng(collage.image);
    const auto dossier = png ? DossierBecquee::preparer() : std::nullopt;
    const QString base =
        QStringLiteral("collage-") + QString::number(m_app.horloge().maintenant().toSecsSinceEpoch());
    const auto fichier =
        dossier ? DossierBecquee::creerExclusif(*dossier, base, QStringLiteral(".png"), *png) : std::nullopt;
    if (!fichier)
        return false;
    deposerBecquee({QUrl::fromLocalFile(*fichier)}, sessionId);
    return true;
}
