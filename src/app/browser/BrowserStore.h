#pragma once

#include "browser/RevueNavigateur.h"
#include "browser/VueWeb.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The in-cockpit browser's one state, for the life of the process: the address field, the page
// shown, the navigation flags, the last error and the review. The tile's web view attaches
// itself and reports into it; hiding the tile destroys the view, and the next one opens the
// page named here.
class BrowserStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString urlField READ urlField WRITE setUrlField NOTIFY urlFieldChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY navigationChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navigationChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY navigationChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY navigationChanged)
    Q_PROPERTY(QString lastError READ lastErrorPourVue NOTIFY navigationChanged)
    Q_PROPERTY(bool reviewMode READ reviewMode NOTIFY reviewChanged)
    Q_PROPERTY(bool avecCible READ avecCible NOTIFY reviewChanged)
    Q_PROPERTY(QString cibleRevue READ cibleRevue NOTIFY reviewChanged)
    // The review's entries, remarks first then edits, one line each.
    Q_PROPERTY(QString listeRevue READ listeRevue NOTIFY reviewChanged)
public:
    // The start page: a search engine's home, or the WX_NAVIGATEUR_ACCUEIL address (https, or
    // http to this machine only).
    explicit BrowserStore(const QUrl &accueil = QUrl(), QObject *parent = nullptr);

    static QUrl homeParDefaut();
    // The start page that WX_NAVIGATEUR_ACCUEIL names, else `homeParDefaut`.
    static QUrl accueilDe(const QString &variable);

    // The address rules of the address field: trimmed, "https://" put in front unless it
    // begins with http:// or https://, parsed as an absolute URL.
    static std::optional<QUrl> normalized(const QString &texte);
    // Trimmed; cut at `limit` characters, back to the last plain space when it is less than
    // 200 before the end, and " […]" appended.
    static QString truncate(const QString &texte, int limit);

    QString urlField() const { return m_urlField; }
    void setUrlField(const QString &texte);
    std::optional<QUrl> currentURL() const { return m_currentURL; }
    QString pageTitle() const { return m_pageTitle; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> lastError() const { return m_lastError; }
    QUrl home() const { return m_home; }

    Q_INVOKABLE void loadFromField();
    void loadURL(const QUrl &url);
    void loadFichierLocal(const QUrl &fichier);
    QCoro::Task<QString> pageText(int limit);
    QCoro::Task<std::optional<QString>> runScript(QString script);
    Q_INVOKABLE void clearSiteData();
    Q_INVOKABLE void openExternal();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void reload();

    // The review.
    bool reviewMode() const { return m_reviewMode; }
    const std::optional<BrowserReviewTarget> &reviewTarget() const { return m_reviewTarget; }
    const QList<BrowserReviewNote> &reviewNotes() const { return m_reviewNotes; }
    const QList<BrowserReviewEdit> &reviewEdits() const { return m_reviewEdits; }
    Q_INVOKABLE void setReviewMode(bool actif);
    void receiveReviewEdit(const QString &selector, const QString &label, const QString &before, const QString &after);
    Q_INVOKABLE void addReviewNote(const QString &comment);
    Q_INVOKABLE void clearReview();
    // A message of the review's page script. Only those of the review under way count: they
    // carry its token, which no page script can read.
    void recevoirMessageRevue(const QVariantMap &message);
    bool avecCible() const { return m_reviewTarget.has_value(); }
    QString cibleRevue() const { return m_reviewTarget ? m_reviewTarget->label : QString(); }
    QString listeRevue() const;
    // The token of the review behaviour installed last; empty before any.
    QString jetonRevue() const { return m_jetonRevue; }

    // The live view. Attaching one opens the page asked for while there was none, else the
    // page shown last, else the start page; the request is used once.
    VueWeb *webView() const { return m_webView.data(); }
    void attacher(VueWeb *vue);

    // What the view reports.
    void navigationCommencee();
    void navigationEngagee(const QUrl &url, const QString &titre, bool arriere, bool avant);
    void navigationFinie(const QUrl &url, const QString &titre, bool arriere, bool avant);
    void navigationEchouee(const QString &description);
    // Stopped or abandoned for another page: no error line.
    void navigationArretee(const QUrl &url, const QString &titre, bool arriere, bool avant);
    // The page's thread no longer answers (a script that never returns), then answers again.
    // Meanwhile the error line says so and page scripts fail at once instead of waiting.
    void pageSansReponse();
    void pageRepond();
    bool pageBloquee() const { return m_pageBloquee; }
    static QString phrasePageBloquee();

    // How long a page script may take before it counts as failed.
    std::chrono::milliseconds delaiScript{15000};

    // Opens a URL with the system (the open-outside button); tests replace it.
    Crochet<void(const QUrl &)> ouvrirDehors{"BrowserStore::ouvrirDehors"};

signals:
    void urlFieldChanged();
    void navigationChanged();
    void pageFinie();
    void reviewChanged();

private:
    QString lastErrorPourVue() const { return m_lastError.value_or(QString()); }
    void copier(const QUrl &url, const QString &titre, bool arriere, bool avant);
    void ouvrirDans(VueWeb &vue, const QUrl &url);

    void activerRevue();
    void lancer(const QString &script);
    QString urlCourante() const { return m_currentURL ? m_currentURL->toString() : QString(); }

    QUrl m_home;
    QString m_urlField;
    std::optional<QUrl> m_currentURL;
    QString m_pageTitle;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    QPointer<VueWeb> m_webView;
    std::optional<QUrl> m_pendingURL;
    bool m_reviewMode = false;
    std::optional<BrowserReviewTarget> m_reviewTarget;
    QList<BrowserReviewNote> m_reviewNotes;
    QList<BrowserReviewEdit> m_reviewEdits;
    QString m_jetonRevue;
    bool m_pageBloquee = false;
};
