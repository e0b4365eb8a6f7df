#pragma once

#include "browser/VueWeb.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class AppState;
class BrowserStore;
Q_MOC_INCLUDE("browser/BrowserStore.h")

// Where the review's page script posts, through the channel of our isolated world.
class RecepteurRevue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QPointer<BrowserStore> store;
    Q_INVOKABLE void recevoir(const QVariantMap &message);
};

// The glue between the browser card's web view (a QML WebEngineView, `vue`) and the store:
// it attaches itself to the store, passes the store's loads and scripts to the view, and
// reports the view's navigation back. The view's QML forwards its signals here.
class VueNavigateur : public VueWeb {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(BrowserStore *store READ store NOTIFY appChanged)
    Q_PROPERTY(QQuickItem *vue READ vue WRITE setVue NOTIFY vueChanged)
    // The view's web channel, whose one object takes the review's messages.
    Q_PROPERTY(QObject *canal READ canal WRITE setCanal NOTIFY canalChanged)
    // Whether the web engine may start here: as root, Chromium's sandbox cannot, and the engine
    // ends the whole process unless the sandbox was switched off for it.
    Q_PROPERTY(bool moteurPermis READ moteurPermis CONSTANT)
    // The one persistent profile of the cockpit, in its state folder.
    Q_PROPERTY(QObject *profil READ profil CONSTANT)
    // Whether the page's own scripts run: not on a local file's page, whose script could send
    // what it holds to any address. The cockpit's scripts run in a world of their own.
    Q_PROPERTY(bool scriptsPermis READ scriptsPermis NOTIFY scriptsPermisChanged)
public:
    explicit VueNavigateur(QObject *parent = nullptr);
    ~VueNavigateur() override;

    QObject *appObjet() const;
    void setApp(QObject *app);
    BrowserStore *store() const { return m_store; }
    QQuickItem *vue() const { return m_vue; }
    void setVue(QQuickItem *vue);
    QObject *profil() const;
    static bool moteurPermis();
    QObject *canal() const { return m_canal; }
    bool scriptsPermis() const { return m_scriptsPermis; }
    void setCanal(QObject *canal);

    void chargerAdresse(const QUrl &url) override;
    void chargerFichier(const QUrl &fichier) override;
    void evaluer(const QString &script, Resultat fini) override;
    void precedent() override;
    void suivant() override;
    void recharger() override;
    void effacerDonneesSite(const QString &hote) override;
    QImage photographier() override;

    // The card's close button: the tile leaves the canvas, the store keeps the page.
    Q_INVOKABLE void fermer();
    // The card's send button: the review to the live agent the cockpit picks.
    Q_INVOKABLE void envoyerRevue();

    // From the view's QML.
    Q_INVOKABLE void chargement(int statut, const QUrl &url, int codeErreur, const QString &erreur, int domaine);
    Q_INVOKABLE void adresseChangee(const QUrl &url);
    // Before the view leaves for `url`, so that its scripts are allowed or not from its start.
    Q_INVOKABLE void navigation(const QUrl &url);
    Q_INVOKABLE void resultat(int jeton, const QVariant &valeur);
    Q_INVOKABLE void nouvelleFenetre(const QUrl &url);
    Q_INVOKABLE void processusTermine(int statut, int code);

signals:
    void scriptsPermisChanged();
    void appChanged();
    void vueChanged();
    void canalChanged();
    // The QML evaluates `script` in our world and answers `resultat(jeton, …)`.
    void evaluation(int jeton, const QString &script);

public:
    // How often the page's thread is asked for a sign of life, and how long it may keep quiet:
    // long enough that a page busy on a loaded machine is not taken for a stuck one.
    static constexpr int intervalleSondeMs = 2000;
    static constexpr int delaiSondeMs = 8000;
    // How the end of a site's wipe is awaited before its page reloads: at most 2 s.
    static constexpr int intervalleEffacementMs = 50;
    static constexpr int essaisEffacement = 40;

private:
    void permettreScripts(const QUrl &url);
    void brancher();
    void sonder();
    void attendreEffacement(int fois);
    // Runs `geste` (a load, a reload, a step in the history) on a page that answers; one whose
    // thread is stuck first loses its render process, and the engine starts a fresh one.
    void surPageVivante(std::function<void()> geste);
    QUrl adresseVue() const;
    QString titreVue() const;
    bool drapeau(const char *nom) const;

    AppState *m_app = nullptr;
    QPointer<BrowserStore> m_store;
    QPointer<QQuickItem> m_vue;
    QPointer<QObject> m_canal;
    bool m_scriptsPermis = true;
    RecepteurRevue m_recepteur;
    int m_prochainJeton = 1;
    QHash<int, Resultat> m_attentes;
    // The probe in flight (its token, 0 when none) and the navigation events seen so far: a
    // probe sent before the page changed may never be answered, and says nothing of the new one.
    int m_sonde = 0;
    quint64 m_evenements = 0;
    QTimer m_minuterieSonde;
    std::function<void()> m_apresArret;
};
