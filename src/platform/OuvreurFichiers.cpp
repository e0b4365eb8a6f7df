#include "platform/OuvreurFichiers.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace OuvreurFichiers {

namespace {

Ouvreur &courant()
{
    static Ouvreur o;
    return o;
}

} // namespace

bool ouvrir(const QString &chemin)
{
    if (courant())
        return courant()(chemin);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {chemin});
}

void ouvrirPuis(const QString &chemin, QObject *contexte, std::function<void(bool ouvert)> fini)
{
    if (courant()) {
        const bool ouvert = courant()(chemin);
        QTimer::singleShot(0, contexte, [fini = std::move(fini), ouvert] { fini(ouvert); });
        return;
    }
    auto *processus = new QProcess;
    auto dit = std::make_shared<bool>(false);
    auto conclure = [processus, dit, garde = QPointer<QObject>(contexte), fini = std::move(fini)](bool ouvert) {
        if (std::exchange(*dit, true))
            return;
        processus->deleteLater();
        if (garde)
            fini(ouvert);
    };
    QObject::connect(processus, &QProcess::finished, processus, [conclure](int code, QProcess::ExitStatus etat) {
        conclure(etat == QProcess::NormalExit && code == 0);
    });
    QObject::connect(processus, &QProcess::errorOccurred, processus, [conclure](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            conclure(false);
    });
    // An opener that never returns is a failure, not a wait for ever.
    QTimer::singleShot(std::chrono::seconds(30), processus, [processus, conclure] {
        processus->kill();
        conclure(false);
    });
    processus->start(QStringLiteral("xdg-open"), {chemin});
}

void remplacer(Ouvreur ouvreur) { courant() = std::move(ouvreur); }

} // namespace OuvreurFichiers
