// A 1 MB page served on 127.0.0.1, from its load until its text (cut at 20,000 characters) is
// back: in the browser card of the real root view, beside a bare QWebEnginePage and a bare QML
// WebEngineView of the card's page size loading the same page and reading the same text, round
// by round in one run, the order turned each round. A QWebEnginePage has no view, hence no
// viewport: its page is laid out in a column of no width, so the view of the same size is the
// peer that does the card's work.
#include "../commun/RacineBanc.h"

#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "browser/moteur/Navigateur.h"
#include "browser/moteur/VueNavigateur.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/AppState.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

// About 1 MB of an ordinary article: headings, paragraphs, lists and a table.
QByteArray pageDunMega()
{
    static const char *const mots[] = {"la",     "commande", "livre",  "Lyon",     "agent",  "page",
                                       "texte",  "cockpit",  "rapide", "terminal", "voix",   "carte",
                                       "fenêtre", "donnée",  "serveur", "réponse", "modèle", "écran"};
    QByteArray html = "<!doctype html><html lang=fr><head><meta charset=utf-8><title>Un mégaoctet</title></head><body>";
    quint32 graine = 12345;
    const auto mot = [&] {
        graine = graine * 1103515245u + 12345u;
        return QByteArray(mots[(graine >> 16) % std::size(mots)]);
    };
    for (int section = 0; html.size() < 1'000'000; ++section) {
        html += "<h2>Section " + QByteArray::number(section) + "</h2>";
        for (int p = 0; p < 6; ++p) {
            html += "<p>";
            for (int m = 0; m < 60; ++m)
                html += mot() + ' ';
            html += "</p>";
        }
        html += "<ul>";
        for (int i = 0; i < 5; ++i)
            html += "<li>" + mot() + ' ' + mot() + ' ' + mot() + "</li>";
        html += "</ul><table>";
        for (int r = 0; r < 4; ++r)
            html += "<tr><td>" + mot() + "</td><td>" + QByteArray::number(r * section) + "</td></tr>";
        html += "</table>";
    }
    return html + "</body></html>";
}

// Answers every GET with the page, uncached, on a thread of its own so that serving weighs on
// neither side's GUI thread.
class ServeurPage : public QTcpServer {
public:
    explicit ServeurPage(QByteArray corps) : m_corps(std::move(corps)) {}

protected:
    void incomingConnection(qintptr descripteur) override
    {
        auto *s = new QTcpSocket(this);
        s->setSocketDescriptor(descripteur);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            m_lus[s] += s->readAll();
            if (!m_lus[s].contains("\r\n\r\n"))
                return;
            m_lus.remove(s);
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                     "Connection: close\r\nContent-Length: "
                     + QByteArray::number(m_corps.size()) + "\r\n\r\n" + m_corps);
            s->disconnectFromHost();
        });
    }

private:
    QByteArray m_corps;
    QHash<QTcpSocket *, QByteArray> m_lus;
};

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The card: the store loads the page, and once the view reports it finished, reads its text.
double parLaCarte(BrowserStore &store, const QUrl &url, int &caracteres, double &chargee)
{
    QElapsedTimer chrono;
    QEventLoop finie;
    const auto lien = QObject::connect(&store, &BrowserStore::pageFinie, &finie, &QEventLoop::quit);
    chrono.start();
    store.loadURL(url);
    finie.exec();
    chargee = double(chrono.nsecsElapsed()) / 1e6;
    QObject::disconnect(lien);
    const QString texte = QCoro::waitFor(store.pageText(20000));
    const double ms = double(chrono.nsecsElapsed()) / 1e6;
    caracteres = int(texte.size());
    return ms;
}

// The bare page: the same load, the same script in the same kind of world, the text cut plainly.
double parLaPageNue(QWebEnginePage &page, const QUrl &url, int &caracteres, double &chargee)
{
    QElapsedTimer chrono;
    QEventLoop fin;
    QString texte;
    const auto lien = QObject::connect(&page, &QWebEnginePage::loadFinished, &fin, [&](bool) {
        chargee = double(chrono.nsecsElapsed()) / 1e6;
        page.runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                           QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
                               texte = v.toString().trimmed().left(20000);
                               fin.quit();
                           });
    });
    chrono.start();
    page.load(url);
    fin.exec();
    QObject::disconnect(lien);
    caracteres = int(texte.size());
    return double(chrono.nsecsElapsed()) / 1e6;
}

// A plain QML WebEngineView of the card's page size in a window of its own: the engine as any
// Qt Quick program shows it, nothing of the cockpit around.
const char vueNue[] = R"(
import QtQuick
import QtWebEngine
WebEngineView {
    // Persistent, as the card's profile is.
    profile: WebEngineProfile { storageName: "banc"; offTheRecord: false }
    onLoadingChanged: (info) => {
        if (info.status !== WebEngineView.LoadSucceededStatus)
            return
        relais.charge()
        runJavaScript("document.body ? document.body.innerText : ''", WebEngineScript.ApplicationWorld,
                      (v) => relais.lu(typeof v === "string" ? v : ""))
    }
}
)";

// Where the bare view's QML reports its load and its text.
class Relais : public QObject {
    Q_OBJECT
public:
    std::function<void()> surCharge;
    std::function<void(const QString &)> surLu;
    Q_INVOKABLE void charge() { surCharge(); }
    Q_INVOKABLE void lu(const QString &texte) { surLu(texte); }
};

double parLaVueNue(QQuickItem &vue, Relais &relais, const QUrl &url, int &caracteres, double &chargee)
{
    QElapsedTimer chrono;
    QEventLoop fin;
    relais.surCharge = [&] { chargee = double(chrono.nsecsElapsed()) / 1e6; };
    relais.surLu = [&](const QString &t) {
        caracteres = int(t.trimmed().left(20000).size());
        fin.quit();
    };
    chrono.start();
    vue.setProperty("url", url);
    fin.exec();
    return double(chrono.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toUtf8());
    qputenv("XDG_DATA_HOME", (maison.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (maison.path() + QStringLiteral("/.cache")).toUtf8());
    // Chromium's sandbox cannot run as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const int tours = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    Navigateur::preparerMoteur();
    QGuiApplication qapp(argc, argv);
    Navigateur::enregistrerTypes();

    const QByteArray corps = pageDunMega();
    QThread filServeur;
    ServeurPage serveur(corps);
    serveur.listen(QHostAddress::LocalHost, 0);
    serveur.moveToThread(&filServeur);
    filServeur.start();
    const QString racine = QStringLiteral("http://127.0.0.1:%1/page.html").arg(serveur.serverPort());

    QTemporaryDir etat;
    AppState app(AppState::Options{.dossierEtat = [d = etat.path()] { return d; }});
    BrancherNavigateur::brancher(app);
    app.setAccueilVisible(false);
    banc::RacineBanc vue(app);
    BrowserStore &store = BrancherNavigateur::browser(app);
    store.loadURL(QUrl(racine + QStringLiteral("?chauffe")));
    TuilesUtilitaires::setBrowser(app, true);
    {
        QEventLoop prete;
        QObject::connect(&store, &BrowserStore::pageFinie, &prete, &QEventLoop::quit);
        QTimer::singleShot(60000, &prete, &QEventLoop::quit);
        prete.exec();
    }
    if (!store.webView()) {
        std::printf("the browser card did not come (%s)\n", qPrintable(store.lastError().value_or(QString())));
        return 2;
    }

    // The bare view: a window of the card's page size, below the cockpit's on a screen twice as
    // tall, so that neither hides the other.
    // The cockpit's window fills the screen it opens on; it keeps the upper half.
    vue.fenetre->setGeometry(0, 0, 1440, 900);
    banc::attendre(1500);
    const QSizeF taillePage = static_cast<VueNavigateur *>(store.webView())->vue()->size();
    QQmlEngine moteurNu;
    Relais relais;
    moteurNu.rootContext()->setContextProperty(QStringLiteral("relais"), &relais);
    QQmlComponent composant(&moteurNu);
    composant.setData(vueNue, QUrl());
    std::unique_ptr<QQuickItem> vueSimple(qobject_cast<QQuickItem *>(composant.create()));
    if (!vueSimple) {
        std::printf("the bare view did not load: %s\n", qPrintable(composant.errorString()));
        return 2;
    }
    QQuickWindow fenetreNue;
    fenetreNue.setGeometry(0, 900, int(taillePage.width()), int(taillePage.height()));
    vueSimple->setParentItem(fenetreNue.contentItem());
    vueSimple->setSize(taillePage);
    fenetreNue.show();

    QWebEngineProfile profilNu;
    QWebEnginePage pageNue(&profilNu);
    struct Cote {
        const char *nom;
        std::function<double(const QUrl &, int &, double &)> mesurer;
        std::vector<double> total{}, chargement{};
        int lus = 0;
        void tour(const QUrl &url)
        {
            double charge = 0;
            total.push_back(mesurer(url, lus, charge));
            chargement.push_back(charge);
        }
        void imprimer() const
        {
            std::printf("%s: median %.1f ms (min %.1f, max %.1f), loaded after %.1f ms, %d characters read\n", nom,
                        mediane(total), *std::min_element(total.begin(), total.end()),
                        *std::max_element(total.begin(), total.end()), mediane(chargement), lus);
        }
    };
    Cote cotes[] = {
        {"browser card", [&](const QUrl &u, int &l, double &c) { return parLaCarte(store, u, l, c); }},
        {"bare QWebEnginePage", [&](const QUrl &u, int &l, double &c) { return parLaPageNue(pageNue, u, l, c); }},
        {"bare WebEngineView, same size", [&](const QUrl &u, int &l, double &c) {
             return parLaVueNue(*vueSimple, relais, u, l, c);
         }},
    };
    // Each side once before measuring, its engine processes then up; the order turns each round.
    for (Cote &c : cotes) {
        c.tour(QUrl(racine + QStringLiteral("?chauffe=") + QString::fromLatin1(c.nom)));
        c.total.clear();
        c.chargement.clear();
    }
    {
        QEventLoop lu;
        pageNue.runJavaScript(QStringLiteral("window.innerWidth + ' × ' + window.innerHeight"), [&lu](const QVariant &v) {
            std::printf("the bare page's viewport: %s; the card's page: ", qPrintable(v.toString()));
            lu.quit();
        });
        lu.exec();
        std::printf("%.0f × %.0f\n", taillePage.width(), taillePage.height());
    }
    // What the cockpit's window draws meanwhile weighs on every side's page alike.
    int images = 0;
    QObject::connect(vue.fenetre, &QQuickWindow::frameSwapped, [&images] { ++images; });
    banc::attendre(2000);
    std::printf("the cockpit's window, idle: %.0f frames a second\n", images / 2.0);
    for (int i = 0; i < tours; ++i)
        for (int j = 0; j < 3; ++j) {
            Cote &c = cotes[(i + j) % 3];
            c.tour(QUrl(racine + QStringLiteral("?tour=%1&cote=%2").arg(i).arg(QString::fromLatin1(c.nom))));
        }
    filServeur.quit();
    filServeur.wait();

    std::printf("page of %lld bytes, %d rounds\n", qint64(corps.size()), tours);
    for (const Cote &c : cotes) {
        c.imprimer();
        if (c.lus == 0) {
            std::printf("a side read no text: no figure\n");
            return 2;
        }
    }
    const double mc = mediane(cotes[0].total);
    const double rapportPage = mc / mediane(cotes[1].total), rapportVue = mc / mediane(cotes[2].total);
    const bool atteint = rapportPage <= 1.2 && rapportVue <= 1.2;
    std::printf("card / bare page: %.2f×, card / bare view: %.2f×; goal (≤ 1.2× both): %s\n", rapportPage, rapportVue,
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}

#include "BenchNavigateur.moc"
