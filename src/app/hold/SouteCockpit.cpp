#include "hold/SouteCockpit.h"

#include "canvas/Choregraphe.h"
#include "hold/CargoLookup.h"
#include "hold/CargoShape.h"
#include "hold/CargoStore.h"
#include "hold/ClasseurCardsModel.h"
#include "kit/texte/Pliage.h"
#include "platform/OuvreurFichiers.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

// Lower case, no diacritics, and the separators of file names made spaces.
QString plierNom(const QString &texte)
{
    QString t = Pliage::plier(texte);
    for (QChar &c : t)
        if (c == u'_' || c == u'-' || c == u'.')
            c = u' ';
    return t;
}

} // namespace

SouteCockpit::SouteCockpit(AppState &app) : m_app(app), m_cartes(std::make_unique<ClasseurCardsModel>())
{
    m_travaux.setMaxThreadCount(2);
    indexer = [this](const QString &dossier) {
        CargoStore *store = m_app.cargo();
        return QtConcurrent::run(&m_travaux, [store, dossier] { return store->index(dossier); });
    };
    auto &sources = m_app.choregraphe().sources;
    sources.classeurCards = [this] { return m_cartes->ids(); };
    sources.souteVisible = [this] { return carteMontree(); };
}

SouteCockpit::~SouteCockpit()
{
    *m_vivant = false;
    auto &sources = m_app.choregraphe().sources;
    sources.classeurCards = nullptr;
    sources.souteVisible = nullptr;
    m_travaux.waitForDone();
}

QString SouteCockpit::souteFolder() const
{
    if (const auto impose = m_app.souteFolderOverride())
        return *impose;
    if (CargoStore *store = m_app.cargo())
        return store->resolvedFolder(m_app.dataDir());
    return m_app.dataDir();
}

bool SouteCockpit::usingFallback() const
{
    CargoStore *store = m_app.cargo();
    return !store || !store->hasChosenFolder();
}

bool SouteCockpit::carteMontree() const { return m_visible && !m_app.apparence().zenHidden(souteCardId); }

void SouteCockpit::setSouteVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit souteVisibleChanged();
    if (visible)
        m_app.choreograph(QStringLiteral("soute-visible"), true, false);
    else {
        m_app.choregraphe().oublierLeNoeud(souteCardId);
        // The cards around close up over the place it leaves.
        m_app.choreograph(QStringLiteral("soute-close"), true, false);
    }
}

void SouteCockpit::setSouteFiles(QList<CargoFile> fichiers)
{
    // An index the store did not rebuild is the same list; comparing rebuilt ones cell by cell
    // would cost the GUI thread what the worker spared it.
    if (fichiers.isSharedWith(m_fichiers) || (fichiers.isEmpty() && m_fichiers.isEmpty()))
        return;
    m_fichiers = std::move(fichiers);
    emit souteFilesChanged();
}

void SouteCockpit::setSouteAvis(QStringList avis)
{
    if (avis == m_avis)
        return;
    m_avis = std::move(avis);
    emit souteAvisChanged();
}

void SouteCockpit::lancerIndex()
{
    if (m_indexEnCours || m_enAttente.isEmpty())
        return;
    m_indexEnCours = true;
    QList<Attente> servies = std::exchange(m_enAttente, {});
    const QString dossier = souteFolder();
    auto *veilleur = new QFutureWatcher<QList<CargoFile>>(this);
    connect(veilleur, &QFutureWatcherBase::finished, this, [this, veilleur, servies, dossier] {
        veilleur->deleteLater();
        m_indexEnCours = false;
        if (dossier == souteFolder()) {
            const QFuture<QList<CargoFile>> f = veilleur->future();
            setSouteFiles(f.resultCount() > 0 ? f.result() : QList<CargoFile>());
            if (CargoStore *store = m_app.cargo())
                setSouteAvis(store->avisCourants());
            for (const Attente &a : servies)
                a->finish();
        } else {
            // What was read is no longer the hold: its requests wait for the hold's index.
            m_enAttente = servies + m_enAttente;
        }
        lancerIndex();
    });
    veilleur->setFuture(indexer(dossier));
}

QCoro::Task<QList<CargoFile>> SouteCockpit::reindexSoute()
{
    if (!m_app.cargo())
        co_return {};
    auto vivant = m_vivant;
    auto attente = std::make_shared<QPromise<void>>();
    attente->start();
    QFuture<void> servie = attente->future();
    m_enAttente.append(std::move(attente));
    lancerIndex();
    co_await servie;
    if (!*vivant)
        co_return {};
    // As a const value: QCoro moves from a plain lvalue it is given.
    co_return std::as_const(m_fichiers);
}

QCoro::Task<std::optional<SouteCockpit::Reponse>> SouteCockpit::showSoute()
{
    auto vivant = m_vivant;
    const QList<CargoFile> fichiers = co_await reindexSoute();
    if (!*vivant)
        co_return std::nullopt;
    setSouteVisible(true);
    co_return noter(QStringLiteral("✓"),
                    Lf(QStringLiteral("Soute : %lld classeur(s) indexé(s)"), qint64(fichiers.size())));
}

std::optional<qsizetype> SouteCockpit::choisirFichier(const QList<CargoFile> &fichiers, const QString &indice)
{
    const QString voulu = Pliage::rognerEspacesTabs(plierNom(indice));
    for (qsizetype i = 0; i < fichiers.size(); ++i) {
        const QString nom = plierNom(fichiers[i].displayName);
        const QString base = plierNom(QFileInfo(fichiers[i].displayName).completeBaseName());
        if (nom == voulu || nom.contains(voulu) || (!base.isEmpty() && voulu.contains(base)))
            return i;
    }
    for (qsizetype i = 0; i < fichiers.size(); ++i)
        if (!fichiers[i].aliasBroken)
            return i;
    return std::nullopt;
}

QCoro::Task<std::optional<SouteCockpit::Reponse>> SouteCockpit::showClasseur(QString fileHint, QString query)
{
    auto vivant = m_vivant;
    const QList<CargoFile> fichiers = co_await reindexSoute();
    if (!*vivant)
        co_return std::nullopt;
    const auto i = choisirFichier(fichiers, fileHint);
    if (!i || fichiers[*i].tables.isEmpty()) {
        m_app.showToast(L(QStringLiteral("Classeur introuvable dans la soute")));
        co_return noter(QStringLiteral("•"), Lf(QStringLiteral("Soute : aucun classeur « %@ »"), fileHint));
    }
    const CargoFile &f = fichiers[*i];
    const CargoTable &t = f.tables.first();
    QList<int> rows;
    for (int r = 0; r < std::min<qsizetype>(12, t.lignes.size()); ++r)
        rows.append(r);
    const qint64 n = t.lignes.size();
    const QString answer = CargoShape::isStock(t.colonnes)
                               ? Lf(QStringLiteral("%@ · %lld lignes de stock"), f.displayName, n)
                               : Lf(QStringLiteral("%@ · %lld lignes, %lld colonnes"), f.displayName, n,
                                    qint64(t.colonnes.size()));
    addClasseurCard(t, answer, rows, query);
    co_return noter(QStringLiteral("✓"), Lf(QStringLiteral("Classeur ouvert : %@"), f.displayName));
}

QCoro::Task<std::optional<SouteCockpit::Reponse>> SouteCockpit::runLigne(CargoLineQuery q, QString query)
{
    auto vivant = m_vivant;
    const QList<CargoFile> fichiers = co_await reindexSoute();
    if (!*vivant)
        co_return std::nullopt;
    // A large table takes longer than a frame to search: the search runs beside the index.
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    QFuture<CargoLineResult> recherche =
        QtConcurrent::run(&m_travaux, [q, fichiers] { return CargoLookup::resolve(q, fichiers); });
    const CargoLineResult r = co_await recherche;
    if (!*vivant)
        co_return std::nullopt;
    if (const auto *hit = std::get_if<CargoLineResult::Hit>(&r.cas)) {
        addClasseurCard(hit->hit.table, hit->hit.answer, hit->hit.rows, query);
        co_return noter(QStringLiteral("✓"), hit->hit.answer);
    }
    if (const auto *doute = std::get_if<CargoLineResult::Disambiguate>(&r.cas)) {
        addClasseurCard(doute->hit.table, doute->hit.answer, doute->hit.rows, query);
        co_return noter(QStringLiteral("•"), doute->hit.answer);
    }
    const QString message = std::holds_alternative<CargoLineResult::NeedColumn>(r.cas)
                                ? std::get<CargoLineResult::NeedColumn>(r.cas).message
                                : std::get<CargoLineResult::Miss>(r.cas).message;
    m_app.showToast(message);
    co_return noter(QStringLiteral("•"), message);
}

SouteCockpit::Reponse SouteCockpit::noter(const QString &glyphe, const QString &texte)
{
    m_app.addHistory(glyphe, texte);
    return {glyphe, texte};
}

void SouteCockpit::addClasseurCard(const CargoTable &table, const QString &answer, QList<int> rows, const QString &query)
{
    const ClasseurCardModel carte{QUuid::createUuid(), query, table, answer, std::move(rows), std::nullopt, false,
                                  m_app.horloge().maintenant()};
    for (const ClasseurCardModel &sortie : m_cartes->ajouter(carte))
        m_app.choregraphe().oublierLeNoeud(ClasseurCardsModel::idNoeud(sortie.id));
    m_app.choreograph(QStringLiteral("classeur"), true, false);
}

void SouteCockpit::removeClasseurCard(const QUuid &id)
{
    if (!m_cartes->retirer(id))
        return;
    m_app.choregraphe().oublierLeNoeud(ClasseurCardsModel::idNoeud(id));
    m_app.choreograph(QStringLiteral("classeur-close"), true, false);
}

void SouteCockpit::reindexerPlusTard()
{
    QMetaObject::invokeMethod(this, [this] { reindexSoute(); }, Qt::QueuedConnection);
}

void SouteCockpit::addSouteAliases(const QStringList &chemins)
{
    CargoStore *store = m_app.cargo();
    if (!store)
        return;
    const QString dossier = souteFolder();
    qint64 faits = 0;
    for (const QString &chemin : chemins) {
        if (store->addAlias(chemin, dossier))
            ++faits;
        else
            m_app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Alias impossible : %@"), QFileInfo(chemin).fileName()));
    }
    if (faits == 0)
        return;
    m_app.showToast(Lf(QStringLiteral("%lld alias créé(s) dans la soute"), faits));
    reindexerPlusTard();
}

void SouteCockpit::chooseSouteFolder()
{
    if (!m_app.cargo())
        return;
    const QString propose = CargoStore::defaultProposedFolder();
    QDir().mkpath(propose);
    emit dossierDemande(propose);
}

void SouteCockpit::souteFolderChoisi(const QString &dossier)
{
    CargoStore *store = m_app.cargo();
    if (!store || dossier.isEmpty())
        return;
    if (!store->chooseFolder(dossier)) {
        m_app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Soute : dossier non mémorisé")));
        return;
    }
    emit dossierChoisiChanged();
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Soute : dossier « %@ »"), QFileInfo(dossier).fileName()));
    reindexerPlusTard();
}

void SouteCockpit::ouvrirClasseur(const QString &chemin, std::optional<qint64> ligne)
{
    const QString nom = QFileInfo(chemin).fileName();
    OuvreurFichiers::ouvrirPuis(chemin, this, [this, nom, ligne](bool ouvert) {
        if (ouvert) {
            m_app.addHistory(QStringLiteral("✓"), ligne ? Lf(QStringLiteral("Classeur ouvert : %@ (ligne %lld)"), nom, *ligne)
                                                        : Lf(QStringLiteral("Classeur ouvert : %@"), nom));
            return;
        }
        const QString message = Lf(QStringLiteral("Le classeur « %@ » ne s'est pas ouvert."), nom);
        m_app.addHistory(QStringLiteral("•"), message);
        m_app.showToast(message);
    });
}
