#include "browser/moteur/VueNavigateur.h"

#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "browser/ErreursNavigation.h"
#include "browser/moteur/Navigateur.h"
#include "browser/SchemaFichiers.h"
#include "platform/StateDirectory.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QNetworkCookie>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <csignal>
#include <unistd.h>

namespace {

// Serves the folders of local pages; anything outside them is refused.
class ServeurFichiers : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const auto chemin = SchemaFichiers::cheminPermis(job->requestUrl());
        if (!chemin) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *fichier = new QFile(*chemin, job);
        if (!fichier->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        job->reply(QMimeDatabase().mimeTypeForFile(*chemin).name().toUtf8(), fichier);
    }
};

// The cookies the profile holds, as its store reports them.
QList<QNetworkCookie> &cookies()
{
    static QList<QNetworkCookie> liste;
    return liste;
}

QQuickWebEngineProfile *profilPartage()
{
    static QQuickWebEngineProfile *profil = [] {
        auto *p = new QQuickWebEngineProfile(QCoreApplication::instance());
        const QString dossier = StateDirectory::url() + QStringLiteral("/navigateur");
        p->setStorageName(QStringLiteral("navigateur"));
        p->setOffTheRecord(false);
        p->setPersistentStoragePath(dossier);
        p->setCachePath(dossier + QStringLiteral("/cache"));
        p->setHttpUserAgent(p->httpUserAgent() + QStringLiteral(" Version/26.0 Safari/605.1.15"));
        p->installUrlSchemeHandler(SchemaFichiers::nom, new ServeurFichiers(p));
        QWebEngineCookieStore *magasin = p->cookieStore();
        QObject::connect(magasin, &QWebEngineCookieStore::cookieAdded, p,
                         [](const QNetworkCookie &c) { cookies().append(c); });
        QObject::connect(magasin, &QWebEngineCookieStore::cookieRemoved, p, [](const QNetworkCookie &c) {
            cookies().removeIf([&](const QNetworkCookie &k) { return k.hasSameIdentifier(c); });
        });
        magasin->loadAllCookies();
        return p;
    }();
    return profil;
}

// A domain's data covers its sub-domains.
bool duSite(const QString &domaine, const QString &hote)
{
    QString d = domaine.startsWith(u'.') ? domaine.mid(1) : domaine;
    return !d.isEmpty() && (hote == d || hote.endsWith(u'.' + d));
}

constexpr int chargementLance = 0;
constexpr int chargementArrete = 1;
constexpr int chargementReussi = 2;
constexpr int chargementEchoue = 3;
// The engine's code of a navigation the user or a new one abandoned.
constexpr int navigationAbandonnee = -3;

} // namespace

namespace Navigateur {

void preparerMoteur()
{
    QWebEngineUrlScheme schema(SchemaFichiers::nom);
    schema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    schema.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(schema);
    QtWebEngineQuick::initialize();
}

void enregistrerTypes() { qmlRegisterType<VueNavigateur>("Wexmoor.Navigateur", 1, 0, "VueNavigateur"); }

} // namespace Navigateur

void RecepteurRevue::recevoir(const QVariantMap &message)
{
    if (store)
        store->recevoirMessageRevue(message);
}

VueNavigateur::VueNavigateur(QObject *parent) : VueWeb(parent)
{
    m_minuterieSonde.setSingleShot(true);
    m_minuterieSonde.setInterval(intervalleSondeMs);
    connect(&m_minuterieSonde, &QTimer::timeout, this, &VueNavigateur::sonder);
}

void VueNavigateur::sonder()
{
    if (!m_vue || !m_store)
        return;
    // The token `evaluer` is about to give it.
    const int jeton = m_prochainJeton;
    const quint64 depuis = m_evenements;
    m_sonde = jeton;
    QPointer<VueNavigateur> moi(this);
    evaluer(QStringLiteral("1"), [moi, jeton](const QVariant &) {
        if (!moi || moi->m_sonde != jeton)
            return;
        moi->m_sonde = 0;
        if (moi->m_store)
            moi->m_store->pageRepond();
        moi->m_minuterieSonde.start();
    });
    QTimer::singleShot(delaiSondeMs, this, [this, jeton, depuis] {
        if (m_sonde != jeton)
            return;
        if (m_evenements == depuis) {
            if (m_store)
                m_store->pageSansReponse();
            return;
        }
        // The page changed meanwhile: this probe may have gone with the old one.
        m_attentes.remove(jeton);
        m_sonde = 0;
        sonder();
    });
}

void VueNavigateur::surPageVivante(std::function<void()> geste)
{
    const qint64 pid = m_vue ? m_vue->property("renderProcessPid").toLongLong() : 0;
    if (!m_store || !m_store->pageBloquee() || pid <= 0) {
        geste();
        return;
    }
    // Only the engine's own render process of this view is ended, as a browser's « quit the
    // page » does; the gesture runs once the engine has seen it go.
    m_apresArret = std::move(geste);
    if (::kill(pid_t(pid), SIGKILL) != 0)
        std::exchange(m_apresArret, nullptr)();
}

void VueNavigateur::setCanal(QObject *canal)
{
    if (m_canal == canal)
        return;
    m_canal = canal;
    if (auto *c = qobject_cast<QWebChannel *>(canal))
        c->registerObject(QStringLiteral("harluneReview"), &m_recepteur);
    emit canalChanged();
}

VueNavigateur::~VueNavigateur()
{
    // The next view has a page of its own, which answers until it shows otherwise.
    m_sonde = 0;
    if (m_store)
        m_store->pageRepond();
    // A script the page never answered ends as a failed one.
    for (const Resultat &fini : std::exchange(m_attentes, {}))
        fini(QVariant());
}

bool VueNavigateur::moteurPermis()
{
    if (::geteuid() != 0)
        return true;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return !env.value(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")).isEmpty()
           || env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).contains(QStringLiteral("--no-sandbox"));
}

QObject *VueNavigateur::appObjet() const { return m_app; }

void VueNavigateur::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (m_app == etat)
        return;
    m_app = etat;
    m_store = etat ? &BrancherNavigateur::browser(*etat) : nullptr;
    m_recepteur.store = m_store;
    emit appChanged();
    if (m_store && !moteurPermis())
        m_store->navigationEchouee(QStringLiteral(
            "Le moteur web ne démarre pas sous root sans QTWEBENGINE_DISABLE_SANDBOX=1 : la page reste fermée."));
    brancher();
}

void VueNavigateur::envoyerRevue()
{
    if (m_app && m_store)
        BrancherNavigateur::sendBrowserReview(*m_app, m_store->reviewNotes(), m_store->reviewEdits(), std::nullopt);
}

void VueNavigateur::fermer()
{
    if (m_app)
        TuilesUtilitaires::setBrowser(*m_app, false);
}

void VueNavigateur::setVue(QQuickItem *vue)
{
    if (m_vue == vue)
        return;
    m_vue = vue;
    emit vueChanged();
    brancher();
    if (m_vue)
        m_minuterieSonde.start();
}

QObject *VueNavigateur::profil() const { return profilPartage(); }

void VueNavigateur::brancher()
{
    if (m_store && m_vue)
        m_store->attacher(this);
}

void VueNavigateur::chargerAdresse(const QUrl &url)
{
    surPageVivante([this, url] {
        permettreScripts(url);
        if (m_vue)
            m_vue->setProperty("url", url);
    });
}

void VueNavigateur::chargerFichier(const QUrl &fichier)
{
    surPageVivante([this, fichier] {
        const QUrl adresse = SchemaFichiers::adresse(fichier);
        permettreScripts(adresse);
        if (m_vue)
            m_vue->setProperty("url", adresse);
    });
}

void VueNavigateur::navigation(const QUrl &url)
{
    permettreScripts(url);
}

void VueNavigateur::permettreScripts(const QUrl &url)
{
    const bool permis = url.scheme() != QLatin1StringView(SchemaFichiers::nom) && !url.isLocalFile();
    if (permis == m_scriptsPermis)
        return;
    m_scriptsPermis = permis;
    emit scriptsPermisChanged();
}

void VueNavigateur::evaluer(const QString &script, Resultat fini)
{
    if (!m_vue) {
        fini(QVariant());
        return;
    }
    const int jeton = m_prochainJeton++;
    m_attentes.insert(jeton, std::move(fini));
    emit evaluation(jeton, script);
}

void VueNavigateur::resultat(int jeton, const QVariant &valeur)
{
    if (Resultat fini = m_attentes.take(jeton))
        fini(valeur);
}

void VueNavigateur::precedent()
{
    surPageVivante([this] {
        if (m_vue)
            QMetaObject::invokeMethod(m_vue, "goBack");
    });
}

void VueNavigateur::suivant()
{
    surPageVivante([this] {
        if (m_vue)
            QMetaObject::invokeMethod(m_vue, "goForward");
    });
}

void VueNavigateur::recharger()
{
    surPageVivante([this] {
        if (m_vue)
            QMetaObject::invokeMethod(m_vue, "reload");
    });
}

void VueNavigateur::effacerDonneesSite(const QString &hote)
{
    // The profile's store holds every cookie, those the page cannot read included.
    QWebEngineCookieStore *magasin = profilPartage()->cookieStore();
    for (const QNetworkCookie &c : QList(cookies()))
        if (duSite(c.domain(), hote))
            magasin->deleteCookie(c);
    // What is kept by origin the engine only lets the page itself reach, for its own origin:
    // both storages, its databases, its cache storage and its service workers. The deletions
    // are started, then awaited through a mark the page sets; a database that the page still
    // holds open goes once the reload has closed it.
    static const QString lancer = QStringLiteral(R"((function () {
  var w = window, taches = [];
  w.__wxEffacement = 'en cours';
  try { localStorage.clear(); } catch (e) {}
  try { sessionStorage.clear(); } catch (e) {}
  try {
    if (w.indexedDB && indexedDB.databases)
      taches.push(indexedDB.databases().then(function (bases) {
        return Promise.all(bases.map(function (b) {
          return new Promise(function (fini) {
            var r = indexedDB.deleteDatabase(b.name);
            r.onsuccess = r.onerror = r.onblocked = function () { fini(); };
          });
        }));
      }));
  } catch (e) {}
  try {
    if (w.caches)
      taches.push(caches.keys().then(function (noms) {
        return Promise.all(noms.map(function (n) { return caches.delete(n); }));
      }));
  } catch (e) {}
  try {
    if (navigator.serviceWorker)
      taches.push(navigator.serviceWorker.getRegistrations().then(function (inscrits) {
        return Promise.all(inscrits.map(function (i) { return i.unregister(); }));
      }));
  } catch (e) {}
  Promise.allSettled(taches).then(function () { w.__wxEffacement = 'fini'; });
  return 'ok';
})())");
    QPointer<VueNavigateur> moi(this);
    evaluer(lancer, [moi](const QVariant &) {
        if (moi)
            moi->attendreEffacement(0);
    });
}

void VueNavigateur::attendreEffacement(int fois)
{
    QPointer<VueNavigateur> moi(this);
    evaluer(QStringLiteral("window.__wxEffacement || ''"), [moi, fois](const QVariant &marque) {
        if (!moi)
            return;
        // A deletion the page never finishes does not hold the reload back for long.
        if (marque.toString() == u"fini" || fois >= essaisEffacement) {
            moi->surPageVivante([moi] {
                // Fresh from the network: what the cache kept of this page is not served again.
                if (moi && moi->m_vue)
                    QMetaObject::invokeMethod(moi->m_vue, "reloadAndBypassCache");
            });
            return;
        }
        QTimer::singleShot(intervalleEffacementMs, moi, [moi, fois] {
            if (moi)
                moi->attendreEffacement(fois + 1);
        });
    });
}

QImage VueNavigateur::photographier()
{
    if (!m_vue || !m_vue->window() || m_vue->width() < 1 || m_vue->height() < 1)
        return {};
    QQuickWindow *fenetre = m_vue->window();
    const QImage ecran = fenetre->grabWindow();
    if (ecran.isNull())
        return {};
    const qreal echelle = ecran.width() / std::max<qreal>(1, fenetre->width());
    const QRectF zone = m_vue->mapRectToScene(QRectF(0, 0, m_vue->width(), m_vue->height()));
    const QRect pixels = QRectF(zone.x() * echelle, zone.y() * echelle, zone.width() * echelle,
                                zone.height() * echelle)
                             .toAlignedRect()
                             .intersected(ecran.rect());
    return pixels.isEmpty() ? QImage() : ecran.copy(pixels);
}

QUrl VueNavigateur::adresseVue() const
{
    const QUrl url = m_vue ? m_vue->property("url").toUrl() : QUrl();
    return SchemaFichiers::fichierDe(url).value_or(url);
}

QString VueNavigateur::titreVue() const { return m_vue ? m_vue->property("title").toString() : QString(); }

bool VueNavigateur::drapeau(const char *nom) const { return m_vue && m_vue->property(nom).toBool(); }

void VueNavigateur::chargement(int statut, const QUrl &url, int codeErreur, const QString &erreur, int domaine)
{
    ++m_evenements;
    if (m_sonde == 0 && !m_minuterieSonde.isActive())
        m_minuterieSonde.start();
    if (!m_store)
        return;
    switch (statut) {
    case chargementLance: m_store->navigationCommencee(); break;
    case chargementReussi:
        m_store->navigationFinie(adresseVue(), titreVue(), drapeau("canGoBack"), drapeau("canGoForward"));
        break;
    case chargementEchoue:
        if (codeErreur != navigationAbandonnee) {
            m_store->navigationEchouee(
                ErreursNavigation::phrase(ErreursNavigation::Domaine(domaine), codeErreur, erreur, url));
            break;
        }
        [[fallthrough]];
    case chargementArrete:
        // Abandoned for another page: no error to show, and the next one reports itself.
        m_store->navigationArretee(adresseVue(), titreVue(), drapeau("canGoBack"), drapeau("canGoForward"));
        break;
    default: break;
    }
}

void VueNavigateur::adresseChangee(const QUrl &)
{
    ++m_evenements;
    if (m_store)
        m_store->navigationEngagee(adresseVue(), titreVue(), drapeau("canGoBack"), drapeau("canGoForward"));
}

void VueNavigateur::nouvelleFenetre(const QUrl &url)
{
    if (url.isValid() && !url.isEmpty())
        chargerAdresse(url);
}

void VueNavigateur::processusTermine(int statut, int code)
{
    ++m_evenements;
    // The probe went with the process, and a dead page is no stuck one: the next load, which
    // starts a process, starts the probes again.
    m_attentes.remove(std::exchange(m_sonde, 0));
    m_minuterieSonde.stop();
    if (m_store)
        m_store->pageRepond();
    if (auto geste = std::exchange(m_apresArret, nullptr)) {
        geste();
        return;
    }
    // 0 is the engine's normal end; anything else took the page with it.
    if (statut == 0 || !m_store)
        return;
    m_store->navigationEchouee(
        QStringLiteral("Le moteur de la page s'est arrêté (code %1). Rechargez la page.").arg(code));
}
