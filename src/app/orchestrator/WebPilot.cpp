#include "orchestrator/WebPilot.h"

#include "browser/ActionsPage.h"
#include "scenes/TuilesUtilitaires.h"

#include "intents/Intents.h"
#include "kit/texte/Pliage.h"
#include "platform/OuvreurFichiers.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QRegularExpression>

#include <array>

namespace WebPilot {

namespace {

QString plie(const QString &t)
{
    return Pliage::plier(t);
}

bool web(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// Only web addresses are opened: another scheme (file:, javascript:…) would hand the system an
// action, not a page.
std::optional<QUrl> normalizedURL(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QUrl url(t.toLower().startsWith(u"http") ? t : QStringLiteral("https://") + t, QUrl::StrictMode);
    if (!web(url))
        return std::nullopt;
    return url;
}

QString rognerJeu(const QString &t, QStringView jeu)
{
    qsizetype d = 0, f = t.size();
    while (d < f && jeu.contains(t[d]))
        ++d;
    while (f > d && jeu.contains(t[f - 1]))
        --f;
    return t.mid(d, f - d);
}

std::optional<QUrl> firstURL(const QString &texte)
{
    static const QRegularExpression domaine(QStringLiteral("^[a-zA-Z0-9-]+(\\.[a-zA-Z0-9-]+)+(/.*)?$"));
    static const QRegularExpression tld(QStringLiteral("\\.[a-zA-Z]{2,}"));
    for (const QString &brut : texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QString mot = rognerJeu(brut, u".,;!?«»\"'()");
        const QString bas = mot.toLower();
        if (bas.startsWith(u"http://") || bas.startsWith(u"https://")) {
            const QUrl url(mot, QUrl::StrictMode);
            if (web(url))
                return url;
            return std::nullopt;
        }
        if (domaine.match(mot).hasMatch() && tld.match(mot).hasMatch())
            return normalizedURL(mot);
    }
    return std::nullopt;
}

QUrl googleSearchURL(const QString &texte)
{
    const QUrl url(QStringLiteral("https://www.google.com/search?q=") +
                   QString::fromUtf8(QUrl::toPercentEncoding(texte)));
    return url.isValid() ? url : QUrl(QStringLiteral("https://www.google.com"));
}

QString stripLeading(const QString &texte, const QStringList &mots)
{
    QStringList liste = texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    while (!liste.isEmpty() && mots.contains(liste.first().toLower()))
        liste.removeFirst();
    return liste.join(u' ');
}

QString stripTrailing(const QString &texte, const QStringList &mots)
{
    QStringList liste = texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    while (liste.size() > 1 && mots.contains(liste.last().toLower()))
        liste.removeLast();
    return liste.join(u' ');
}

std::optional<QString> siteTarget(const QString &texte)
{
    static const QStringList marqueurs{"ouvre le site de", "ouvre le site", "va sur", "va voir", "ouvre",
                                       "open the site of", "open the site", "go to",  "open"};
    static const QStringList vides{"de", "du", "le", "la", "les", "l'", "of", "for", "the", "a", "an"};
    const QString bas = texte.toLower();
    for (const QString &m : marqueurs) {
        const qsizetype i = bas.indexOf(m);
        if (i < 0)
            continue;
        const QString reste = stripLeading(texte.mid(i + m.size()).trimmed(), vides);
        if (!reste.isEmpty())
            return reste;
    }
    return std::nullopt;
}

bool hasSearchVerb(const QString &plie)
{
    for (const char *v : {"cherche", "recherche", "search", "look for"})
        if (plie.contains(QLatin1StringView(v)))
            return true;
    return false;
}

std::optional<QString> knownDomain(const QString &site)
{
    static const std::array<std::pair<const char *, const char *>, 16> sites{{
        {"github", "github.com"},
        {"gitlab", "gitlab.com"},
        {"chronopost", "www.chronopost.fr"},
        {"mondial relay", "www.mondialrelay.fr"},
        {"amazon", "www.amazon.fr"},
        {"cdiscount", "www.cdiscount.com"},
        {"leboncoin", "www.leboncoin.fr"},
        {"fnac", "www.fnac.com"},
        {"darty", "www.darty.com"},
        {"youtube", "www.youtube.com"},
        {"wikipedia", "fr.wikipedia.org"},
        {"google", "www.google.com"},
        {"gmail", "mail.google.com"},
        {"linear", "linear.app"},
        {"notion", "www.notion.so"},
        {"stackoverflow", "stackoverflow.com"},
    }};
    const QString f = plie(site);
    for (const auto &[cle, domaine] : sites)
        if (f.contains(QLatin1StringView(cle)))
            return QString::fromLatin1(domaine);
    return std::nullopt;
}

QString stripTrailingChannel(const QString &texte)
{
    static const QStringList canaux{"sur internet", "sur google", "sur le web",      "sur le net", "en ligne",
                                    "on the web",   "on google",  "on the internet", "online"};
    QString t = texte.trimmed();
    for (const QString &c : canaux)
        if (t.toLower().endsWith(c))
            t = t.chopped(c.size()).trimmed();
    return t;
}

std::optional<QString> searchTerms(const QString &texte)
{
    static const QStringList marqueurs{"recherche", "cherche", "search for", "search", "look for"};
    static const QStringList vides{"moi", "pour", "le",  "la",  "les", "des", "un",
                                   "une", "me",   "for", "the", "a",   "an"};
    const QString bas = texte.toLower();
    for (const QString &m : marqueurs) {
        const qsizetype i = bas.indexOf(m);
        if (i < 0)
            continue;
        const QString termes = stripTrailingChannel(stripLeading(texte.mid(i + m.size()).trimmed(), vides));
        if (!termes.isEmpty())
            return termes;
    }
    const QString f = plie(texte);
    for (const char *c :
         {"sur internet", "sur google", "sur le web", "on the web", "on google", "on the internet"})
        if (f.contains(QLatin1StringView(c))) {
            const QString t = stripTrailingChannel(texte);
            if (!t.isEmpty())
                return t;
            break;
        }
    return std::nullopt;
}

QString cleanLabel(QString label)
{
    constexpr QStringView jeu = u" \"'«».,;!?";
    label = rognerJeu(label, jeu);
    for (const char16_t *p : {u"l'", u"l’", u"d'", u"d’"}) {
        const QString prefixe = QString::fromUtf16(p);
        if (label.toLower().startsWith(prefixe))
            label = label.mid(prefixe.size());
    }
    label = stripLeading(label, {"le", "la", "les", "l'", "un", "une", "champ", "bouton", "the", "a", "an",
                                 "field", "button"});
    label = stripTrailing(label, {"field", "button", "box", "tab", "link", "checkbox"});
    return rognerJeu(label, jeu);
}

} // namespace

std::optional<QString> schemaNonWeb(const QString &cible)
{
    static const QRegularExpression schema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#]|$)"));
    const QString t = cible.trimmed();
    const auto m = schema.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString nom = m.captured(1).toLower();
    if (nom == u"http" || nom == u"https")
        return std::nullopt;
    // Words followed by a colon, and a host with its port, are not schemes.
    const QString suite = m.captured(2);
    if (suite.isEmpty() || suite.front().isSpace())
        return std::nullopt;
    if (port.match(QStringView(t).mid(m.capturedEnd(1) + 1)).hasMatch())
        return std::nullopt;
    return nom;
}

Plan plan(const QString &query, const std::optional<QString> &explicitURL)
{
    Plan p;
    const QString trimmed = query.trimmed();
    const QString folded = plie(trimmed);
    for (const char *m : {"clique", "remplis", "tape ", "selectionne", "coche", "valide le formulaire",
                          "click", "fill", "type ", "select", "check ", "press "})
        p.hasPageAction = p.hasPageAction || folded.contains(QLatin1StringView(m));
    auto ouvrir = [&](const QUrl &url) {
        p.url = url;
        p.spoken = Lf(QStringLiteral("J'ouvre %@"), url.host().isEmpty() ? url.toString() : url.host());
    };
    auto chercher = [&](const QString &termes) {
        p.url = googleSearchURL(termes);
        p.spoken = Lf(QStringLiteral("J'ouvre Google pour « %@ »"), termes);
    };
    std::optional<QUrl> adresse = explicitURL ? normalizedURL(*explicitURL) : std::nullopt;
    if (!adresse)
        adresse = firstURL(trimmed);
    if (adresse) {
        ouvrir(*adresse);
    } else if (const auto site = siteTarget(trimmed);
               site && !(hasSearchVerb(folded) && !knownDomain(*site))) {
        const auto domaine = knownDomain(*site);
        const QUrl url(domaine ? QStringLiteral("https://") + *domaine : QString());
        if (domaine && url.isValid()) {
            p.url = url;
            p.spoken = Lf(QStringLiteral("J'ouvre %@"), *domaine);
        } else {
            chercher(*site);
        }
    } else {
        chercher(searchTerms(trimmed).value_or(trimmed));
    }
    p.steps.append(Step{Step::Cas::openURL, p.url, {}});
    if (p.hasPageAction) {
        if (const qsizetype i = folded.indexOf(u"clique sur "); i >= 0) {
            const QString label = folded.mid(i + 11).trimmed();
            // The label goes in as a JavaScript literal: a quote in it cannot end the script's string.
            if (!label.isEmpty())
                p.steps.append(Step{
                    Step::Cas::javascript,
                    {},
                    QStringLiteral(
                        "var e=document.querySelectorAll('a,button,input[type=submit],[role=button]');"
                        "var l=") +
                        jsStringLiteral(label) +
                        QStringLiteral(";for(var i=0;i<e.length;i++){var x=(e[i].innerText||e[i].value||'')"
                                       ".toLowerCase();if(x.indexOf(l)>=0){e[i].click();break;}}")});
        }
    }
    return p;
}

std::optional<PageActionSpec> pageAction(const QString &texte)
{
    return pageActionPlie(plie(texte.trimmed()));
}

std::optional<PageActionSpec> pageActionPlie(const QString &t)
{
    for (const char *s : {"valide le formulaire", "soumets le formulaire", "envoie le formulaire",
                          "valider le formulaire", "submit the form", "submit form", "send the form"})
        if (t.contains(QLatin1StringView(s)))
            return PageActionSpec{PageActionSpec::Cas::submit, {}, {}};
    auto remplir = [&](std::initializer_list<const char *> verbes,
                       const char *lien) -> std::optional<PageActionSpec> {
        for (const char *v : verbes) {
            const qsizetype i = t.indexOf(QLatin1StringView(v));
            if (i < 0)
                continue;
            const qsizetype debut = i + qsizetype(qstrlen(v));
            const qsizetype j = t.indexOf(QLatin1StringView(lien), debut);
            if (j < 0)
                continue;
            const QString valeur = Pliage::rognerEspacesTabs(t.mid(debut, j - debut));
            const QString label = t.mid(j + qsizetype(qstrlen(lien))).trimmed();
            if (!valeur.isEmpty() && !label.isEmpty())
                return PageActionSpec{PageActionSpec::Cas::fill, cleanLabel(label), valeur};
        }
        return std::nullopt;
    };
    if (auto a = remplir({"tape ", "tapez ", "ecris ", "ecrire ", "ecrivez ", "saisis ", "saisir ",
                          "saisissez ", "renseigne ", "renseignez "},
                         " dans "))
        return a;
    if (auto a = remplir({"type ", "enter ", "write "}, " in "))
        return a;
    for (const auto &[verbe, lien] :
         {std::pair{"remplis ", " avec "}, std::pair{"fill in ", " with "}, std::pair{"fill ", " with "}}) {
        const qsizetype i = t.indexOf(QLatin1StringView(verbe));
        if (i < 0)
            continue;
        const qsizetype debut = i + qsizetype(qstrlen(verbe));
        const qsizetype j = t.indexOf(QLatin1StringView(lien), debut);
        if (j < 0)
            continue;
        const QString label = Pliage::rognerEspacesTabs(t.mid(debut, j - debut));
        const QString valeur = Pliage::rognerEspacesTabs(t.mid(j + qsizetype(qstrlen(lien))));
        if (!label.isEmpty() && !valeur.isEmpty())
            return PageActionSpec{PageActionSpec::Cas::fill, cleanLabel(label), valeur};
    }
    for (const char *m : {"clique sur ", "cliquer sur ", "cliquez sur ", "cliques sur ", "clic sur ",
                          "appuie sur ", "appuyer sur ", "appuyez sur ", "appuies sur ", "click on ",
                          "clicks on ", "click ", "tap on ", "tap ", "press on ", "press "}) {
        const qsizetype i = t.indexOf(QLatin1StringView(m));
        if (i < 0)
            continue;
        QString label = t.mid(i + qsizetype(qstrlen(m))).trimmed();
        for (const char *fin : {" et ", " puis ", " and ", " then "})
            if (const qsizetype k = label.indexOf(QLatin1StringView(fin)); k >= 0)
                label = label.left(k);
        label = cleanLabel(label);
        if (!label.isEmpty())
            return PageActionSpec{PageActionSpec::Cas::click, label, {}};
    }
    return std::nullopt;
}

QString jsDebut()
{
    // Graphemes where the engine segments them; otherwise whole code points, a surrogate pair
    // kept together.
    return QStringLiteral(
        "function debut(s,n){s=String(s);if(typeof Intl==='object'&&Intl.Segmenter){var r='',k=0,x,"
        "it=new Intl.Segmenter(undefined,{granularity:'grapheme'}).segment(s)[Symbol.iterator]();"
        "while(k<n&&!(x=it.next()).done){r+=x.value.segment;k++;}return r;}"
        "var i=0,k=0;while(i<s.length&&k<n){var c=s.charCodeAt(i);"
        "i+=c>=0xd800&&c<=0xdbff&&i+1<s.length?2:1;k++;}return s.slice(0,i);}");
}

QString jsStringLiteral(const QString &texte)
{
    QString r = QStringLiteral("\"");
    for (const char32_t c : texte.toUcs4()) {
        switch (c) {
        case U'\t':
            r += QStringLiteral("\\t");
            break;
        case U'\n':
            r += QStringLiteral("\\n");
            break;
        case U'\r':
            r += QStringLiteral("\\r");
            break;
        case U'"':
            r += QStringLiteral("\\\"");
            break;
        case U'\\':
            r += QStringLiteral("\\\\");
            break;
        case U'&':
            r += QStringLiteral("\\u0026");
            break;
        case U'<':
            r += QStringLiteral("\\u003C");
            break;
        case U'>':
            r += QStringLiteral("\\u003E");
            break;
        case U'\u2028':
            r += QStringLiteral("\\u2028");
            break;
        case U'\u2029':
            r += QStringLiteral("\\u2029");
            break;
        default:
            if (c < 0x20)
                r += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
            else
                r += QString::fromUcs4(&c, 1);
        }
    }
    return r + u'"';
}

QString pageFillScript(const QString &label, const QString &value)
{
    return QStringLiteral("(function(){var needle=") + jsStringLiteral(label.toLower()) +
           QStringLiteral(";var val=") + jsStringLiteral(value) +
           QStringLiteral(
               ";var fields=document.querySelectorAll('input,textarea');function hay(f){var "
               "s=(f.placeholder||'')"
               "+' '+(f.name||'')+' '+(f.getAttribute('aria-label')||'');if(f.id){var "
               "lb=document.querySelector("
               "'label[for=\"'+f.id+'\"]');if(lb)s+=' '+lb.innerText;}return s.toLowerCase();}for(var i=0;"
               "i<fields.length;i++){if(hay(fields[i]).indexOf(needle)>=0){var "
               "f=fields[i];f.focus();f.value=val;"
               "f.dispatchEvent(new Event('input',{bubbles:true}));f.dispatchEvent(new "
               "Event('change',{bubbles:true}"
               "));return 'ok';}}return 'introuvable';})()");
}

QCoro::Task<void> runWeb(AppState &app, QString query, RouteDecision decision)
{
    constexpr AgentKind V = AgentKind::Verificateur;
    const Plan p = plan(query, decision.url);
    app.log(V, QStringLiteral("⟳"), QStringLiteral("Web : ") + p.spoken);
    if (Intents::wantsExternalBrowser(query.toLower())) {
        OuvreurFichiers::ouvrir(p.url.toString());
        app.log(V, QStringLiteral("✓"), p.spoken + QStringLiteral(" (navigateur externe)"));
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Web externe — %@"), p.spoken));
        app.showToast(p.spoken);
        co_return;
    }
    const auto action = pageAction(query);
    TuilesUtilitaires::openWebInCard(app, p.url, action ? std::nullopt : std::optional(p.spoken));
    app.log(V, QStringLiteral("✓"), p.spoken);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Web — %@"), p.spoken));
    if (action) {
        const QString host = p.url.host().isEmpty() ? p.url.toString() : p.url.host();
        ActionsPage::de(app).requestPageAction(PendingPageAction::from(*action, host));
    }
    co_return;
}

} // namespace WebPilot
