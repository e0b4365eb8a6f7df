// The cockpit's secrets and OAuth completion in a process of their own, built as the cockpit's
// main builds them (instance lock, link channel, delegate and its link handler), for the tests
// that need the real keychain: the test runner itself never reads it. Orders on stdin, one a
// line; answers on stdout, one a line:
//   resoudre KEY           → "valeur V" or "rien"
//   persister K=V [K=V…]   → "persiste" or "echec SENTENCE"
//   commencer PROVIDER     → "commence 1" or "commence 0"
//   oublier                → "oublie" (the keychain answers held are forgotten)
//   recharger              → "recharge MS_CALL MS_PUBLISHED": the connections model's reload,
//                            how long the call held this thread and when the states came
// and, for every OAuth outcome, "resultat PROVIDER 0|1 SENTENCE".
#include "integrations/ConnectionsModel.h"
#include "integrations/OAuthFlow.h"
#include "integrations/Secrets.h"
#include "platform/CanalInstance.h"
#include "platform/StateDirectory.h"
#include "shell/AppDelegate.h"
#include "shell/Demarrage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void dire(const QString &ligne)
{
    std::fputs((ligne + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void executer(const QString &ligne)
{
    const QString ordre = ligne.section(u' ', 0, 0);
    const QString reste = ligne.section(u' ', 1);
    if (ordre == u"resoudre") {
        const auto v = Secrets::resolve(reste);
        dire(v ? QStringLiteral("valeur ") + *v : QStringLiteral("rien"));
    } else if (ordre == u"persister") {
        QMap<QString, QString> cles;
        for (const QString &paire : reste.split(u' ', Qt::SkipEmptyParts))
            cles.insert(paire.section(u'=', 0, 0), paire.section(u'=', 1));
        const auto r = Secrets::persistOAuth(cles);
        dire(r ? QStringLiteral("persiste") : QStringLiteral("echec ") + r.error());
    } else if (ordre == u"commencer") {
        dire(QStringLiteral("commence %1").arg(OAuthFlow::shared().commencer(reste) ? 1 : 0));
    } else if (ordre == u"recharger") {
        static ConnectionsModel *modele = nullptr;
        if (!modele)
            modele = new ConnectionsModel;
        auto chrono = std::make_shared<QElapsedTimer>();
        auto lien = std::make_shared<QMetaObject::Connection>();
        chrono->start();
        modele->reload();
        const qint64 appel = chrono->nsecsElapsed();
        *lien = QObject::connect(modele, &ConnectionsModel::statesChanged, modele, [chrono, lien, appel] {
            QObject::disconnect(*lien);
            dire(QStringLiteral("recharge %1 %2").arg(appel / 1e6, 0, 'f', 3).arg(chrono->nsecsElapsed() / 1e6, 0, 'f', 3));
        });
    } else if (ordre == u"oublier") {
        Secrets::oublierJetons();
        dire(QStringLiteral("oublie"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString dossierEtat = StateDirectory::url();
    const auto verrou = Demarrage::prendreVerrou(dossierEtat, Demarrage::liens(arguments));
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Wexmoor"));
    QGuiApplication::setApplicationName(QStringLiteral("Wexmoor"));

    CanalInstance canal;
    canal.ecouter(dossierEtat);
    AppDelegate delegate;
    delegate.applicationWillFinishLaunching(&canal);
    delegate.setGestionnaireURL([](const QUrl &url) { OAuthFlow::shared().handle(url); });
    QObject::connect(&OAuthFlow::shared(), &OAuthFlow::resultat, [](const QString &p, bool ok, const QString &m) {
        dire(QStringLiteral("resultat %1 %2 %3").arg(p).arg(ok ? 1 : 0).arg(m));
    });

    QByteArray tampon;
    QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entree, &QSocketNotifier::activated, [&] {
        char morceau[4096];
        const ssize_t n = ::read(STDIN_FILENO, morceau, sizeof morceau);
        if (n <= 0) {
            entree.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        tampon.append(morceau, n);
        for (qsizetype fin; (fin = tampon.indexOf('\n')) >= 0;) {
            executer(QString::fromUtf8(tampon.first(fin)));
            tampon.remove(0, fin + 1);
        }
    });
    dire(QStringLiteral("pret"));
    return app.exec();
}
