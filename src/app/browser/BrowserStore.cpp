#include "browser/BrowserStore.h"

#include "mcp/Promesse.h"
#include "shell/Traduction.h"

#include <QFile>
#include <QHostAddress>
#include <QUuid>
#include <QVariantMap>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// The script's value when it is text.
std::optional<QString> texteDe(const QVariant &valeur)
{
    if (valeur.typeId() == QMetaType::QString)
        return valeur.toString();
    return std::nullopt;
}

bool boucleLocale(const QUrl &url)
{
    const QHostAddress adresse(url.host());
    return url.host() == u"localhost" || (!adresse.isNull() && adresse.isLoopback());
}

} // namespace

BrowserStore::BrowserStore(const QUrl &accueil, QObject *parent)
    : QObject(parent), m_home(accueil.isValid() ? accueil : homeParDefaut())
{
}

QUrl BrowserStore::homeParDefaut() { return QUrl(QStringLiteral("https://duckduckgo.com/")); }

QUrl BrowserStore::accueilDe(const QString &variable)
{
    const QUrl url(variable.trimmed(), QUrl::StrictMode);
    const bool sure = url.scheme() == u"https" || (url.scheme() == u"http" && boucleLocale(url));
    return url.isValid() && !url.host().isEmpty() && sure ? url : homeParDefaut();
}

std::optional<QUrl> BrowserStore::normalized(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString bas = t.toLower();
    const bool web = bas.startsWith(QStringLiteral("http://")) || bas.startsWith(QStringLiteral("https://"));
    const QUrl url(web ? t : QStringLiteral("https://") + t, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString BrowserStore::truncate(const QString &texte, int limit)
{
    const QString entier = texte.trimmed();
    // A page of many megabytes is looked at no further than its first characters can reach.
    const qsizetype borne = qsizetype(limit) * 8 + 64;
    const bool tropLong = entier.size() > borne;
    const QString t = tropLong ? entier.left(borne) : entier;
    // Counted in characters as the user sees them: stop at the limit's boundary.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, t);
    int compte = 0;
    qsizetype fin = 0;
    qsizetype derniereEspace = -1;
    int rangEspace = -1;
    while (compte < limit) {
        const qsizetype suivant = graphemes.toNextBoundary();
        if (suivant < 0)
            break;
        if (suivant - fin == 1 && t.at(fin) == u' ') {
            derniereEspace = fin;
            rangEspace = compte;
        }
        fin = suivant;
        ++compte;
    }
    if (fin >= t.size() && !tropLong)
        return entier;
    const qsizetype coupe = derniereEspace >= 0 && rangEspace > limit - 200 ? derniereEspace : fin;
    return t.left(coupe) + QStringLiteral(" […]");
}

void BrowserStore::setUrlField(const QString &texte)
{
    if (m_urlField == texte)
        return;
    m_urlField = texte;
    emit urlFieldChanged();
}

void BrowserStore::loadFromField()
{
    if (const auto url = normalized(m_urlField))
        loadURL(*url);
}

void BrowserStore::loadURL(const QUrl &url)
{
    m_currentURL = url;
    setUrlField(url.toString());
    m_lastError.reset();
    emit navigationChanged();
    if (m_webView)
        m_webView->chargerAdresse(url);
    else
        m_pendingURL = url;
}

void BrowserStore::loadFichierLocal(const QUrl &fichier)
{
    m_currentURL = fichier;
    setUrlField(fichier.fileName());
    m_lastError.reset();
    emit navigationChanged();
    if (m_webView)
        m_webView->chargerFichier(fichier);
    else
        m_pendingURL = fichier;
}

void BrowserStore::attacher(VueWeb *vue)
{
    if (m_webView == vue)
        return;
    m_webView = vue;
    if (!vue)
        return;
    // Used once: a later view reopens the page the user was on, not an old request.
    const QUrl depart = m_pendingURL ? *std::exchange(m_pendingURL, std::nullopt) : m_currentURL.value_or(m_home);
    m_currentURL = depart;
    emit navigationChanged();
    ouvrirDans(*vue, depart);
}

void BrowserStore::ouvrirDans(VueWeb &vue, const QUrl &url)
{
    if (url.isLocalFile())
        vue.chargerFichier(url);
    else
        vue.chargerAdresse(url);
}

QCoro::Task<QString> BrowserStore::pageText(int limit)
{
    const auto texte = co_await runScript(QStringLiteral("document.body ? document.body.innerText : ''"));
    co_return texte ? truncate(*texte, limit) : QString();
}

QCoro::Task<std::optional<QString>> BrowserStore::runScript(QString script)
{
    if (!m_webView || m_pageBloquee)
        co_return std::nullopt;
    Promesse<QVariant> valeur;
    // A page that never answers (a script stuck in a loop) gives nothing rather than a wait
    // without end; the first of the two wins.
    QTimer::singleShot(delaiScript, this, [valeur] { valeur.tenir(QVariant()); });
    m_webView->evaluer(script, [valeur](const QVariant &v) { valeur.tenir(v); });
    co_return texteDe(co_await valeur);
}

void BrowserStore::clearSiteData()
{
    if (!m_webView || !m_currentURL || m_currentURL->host().isEmpty())
        return;
    m_webView->effacerDonneesSite(m_currentURL->host());
}

void BrowserStore::openExternal()
{
    QUrl url = m_currentURL.value_or(normalized(m_urlField).value_or(m_home));
    if (ouvrirDehors)
        ouvrirDehors(url);
}

void BrowserStore::goBack()
{
    if (m_webView)
        m_webView->precedent();
}

void BrowserStore::goForward()
{
    if (m_webView)
        m_webView->suivant();
}

void BrowserStore::reload()
{
    if (m_webView)
        m_webView->recharger();
}

void BrowserStore::navigationCommencee()
{
    m_isLoading = true;
    m_lastError.reset();
    emit navigationChanged();
}

void BrowserStore::copier(const QUrl &url, const QString &titre, bool arriere, bool avant)
{
    m_currentURL = url.isEmpty() ? std::nullopt : std::optional(url);
    if (!url.isEmpty())
        setUrlField(url.isLocalFile() ? url.fileName() : url.toString());
    m_pageTitle = titre;
    m_canGoBack = arriere;
    m_canGoForward = avant;
}

void BrowserStore::navigationEngagee(const QUrl &url, const QString &titre, bool arriere, bool avant)
{
    copier(url, titre, arriere, avant);
    emit navigationChanged();
}

void BrowserStore::navigationFinie(const QUrl &url, const QString &titre, bool arriere, bool avant)
{
    m_isLoading = false;
    copier(url, titre, arriere, avant);
    emit navigationChanged();
    // A review never outlives its page; in review mode the new page gets the behaviour again.
    m_reviewTarget.reset();
    m_reviewNotes.clear();
    m_reviewEdits.clear();
    emit reviewChanged();
    if (m_reviewMode)
        activerRevue();
    emit pageFinie();
}

void BrowserStore::navigationEchouee(const QString &description)
{
    m_isLoading = false;
    m_lastError = description;
    emit navigationChanged();
}

void BrowserStore::navigationArretee(const QUrl &url, const QString &titre, bool arriere, bool avant)
{
    m_isLoading = false;
    copier(url, titre, arriere, avant);
    emit navigationChanged();
}

QString BrowserStore::phrasePageBloquee()
{
    return L(QStringLiteral(
        "La page ne répond plus : un de ses scripts tourne sans fin. Ouvrez une autre page ou rechargez celle-ci."));
}

void BrowserStore::pageSansReponse()
{
    if (m_pageBloquee)
        return;
    m_pageBloquee = true;
    m_lastError = phrasePageBloquee();
    emit navigationChanged();
}

void BrowserStore::pageRepond()
{
    if (!m_pageBloquee)
        return;
    m_pageBloquee = false;
    if (m_lastError == phrasePageBloquee())
        m_lastError.reset();
    emit navigationChanged();
}

// ---------------------------------------------------------------- review

void BrowserStore::lancer(const QString &script)
{
    [](QPointer<BrowserStore> moi, QString s) -> QCoro::Task<void> {
        if (moi)
            co_await moi->runScript(s);
    }(QPointer<BrowserStore>(this), script);
}

void BrowserStore::activerRevue()
{
    m_jetonRevue = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The channel's client, where the web channel library ships it, defined in our world first.
    static const QString client = [] {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return f.open(QIODevice::ReadOnly)
                   ? QStringLiteral("if(typeof QWebChannel==='undefined'){") + QString::fromUtf8(f.readAll()) + u'}'
                   : QString();
    }();
    lancer(client + u'\n' + BrowserReviewScript::enable(m_jetonRevue));
}

void BrowserStore::setReviewMode(bool actif)
{
    m_reviewMode = actif;
    m_reviewTarget.reset();
    emit reviewChanged();
    if (actif) {
        activerRevue();
    } else {
        m_jetonRevue.clear();
        lancer(BrowserReviewScript::disable());
    }
}

void BrowserStore::receiveReviewEdit(const QString &selector, const QString &label, const QString &before,
                                     const QString &after)
{
    if (!m_reviewMode || before == after)
        return;
    m_reviewEdits.removeIf([&](const BrowserReviewEdit &e) { return e.selector == selector; });
    m_reviewEdits.append({QUuid::createUuid(), urlCourante(), selector, label, before, after});
    emit reviewChanged();
}

void BrowserStore::addReviewNote(const QString &comment)
{
    const QString texte = comment.trimmed();
    if (!m_reviewTarget || texte.isEmpty())
        return;
    const BrowserReviewNote note{QUuid::createUuid(), urlCourante(), m_reviewTarget->selector, m_reviewTarget->label,
                                 texte};
    m_reviewNotes.append(note);
    m_reviewTarget.reset();
    emit reviewChanged();
    lancer(BrowserReviewScript::mark(note.selector, note.id.toString(QUuid::WithoutBraces)));
}

void BrowserStore::clearReview()
{
    m_reviewNotes.clear();
    m_reviewEdits.clear();
    m_reviewTarget.reset();
    emit reviewChanged();
    lancer(BrowserReviewScript::disable());
    if (m_reviewMode)
        activerRevue();
}

void BrowserStore::recevoirMessageRevue(const QVariantMap &message)
{
    const auto texte = [&](const char *cle) -> std::optional<QString> {
        const QVariant v = message.value(QString::fromLatin1(cle));
        return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
    };
    const auto jeton = texte("jeton");
    if (m_jetonRevue.isEmpty() || jeton != m_jetonRevue)
        return;
    const auto selector = texte("selector"), label = texte("label");
    if (!selector || !label)
        return;
    const auto before = texte("before"), after = texte("after");
    if (texte("type") == u"edit" && before && after) {
        receiveReviewEdit(*selector, *label, *before, *after);
        return;
    }
    if (!m_reviewMode)
        return;
    m_reviewTarget = BrowserReviewTarget{*selector, *label};
    emit reviewChanged();
}

QString BrowserStore::listeRevue() const
{
    QStringList lignes;
    for (const BrowserReviewNote &n : m_reviewNotes)
        lignes << QStringLiteral("• ") + n.target + QStringLiteral(" : ") + n.comment;
    for (const BrowserReviewEdit &e : m_reviewEdits)
        lignes << QStringLiteral("✎ ") + e.target + QStringLiteral(" : ") + e.before + QStringLiteral(" → ") + e.after;
    return lignes.join(u'\n');
}
