#include "headless/JalonsTerminaux.h"

#include "headless/Jalons.h"
#include "platform/FileDeFond.h"
#include "platform/UserDefaults.h"
#include "state/AppState.h"
#include "transcripts/CibleJournal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace JalonsTerminaux {

namespace {

// One worker, in order: a migration always lands before the next turn is numbered after it.
QThreadPool &travailleur()
{
    // Drained at quit, so that a milestone being committed is not cut short.
    static QThreadPool *pool = FileDeFond::creer(1, 10000);
    return *pool;
}

} // namespace

void attendreTravaux() { travailleur().waitForDone(); }

Registre &registre()
{
    static Registre r;
    return r;
}

bool actifs() { return UserDefaults::valeur(cleActifs.toString()).toBool(); }

QString idDurableTerminal(AppState &app, const QString &session)
{
    return CibleJournal::chemin(app.dossierEtat(), session).value_or(session);
}

void jalonnerNaissance(AppState &app, const QString &session, const std::optional<QString> &cwd, bool neuve,
                       std::function<void()> repondu)
{
    if (!actifs() || !neuve || !cwd) {
        if (repondu)
            repondu();
        return;
    }
    const QString id = idDurableTerminal(app, session);
    // On the same worker as the turns, so turn 1 is always numbered after turn 0.
    travailleur().start([app = QPointer<AppState>(&app), dossier = *cwd, id, session,
                         repondu = std::move(repondu)]() mutable {
        Jalons::oublier(dossier, id);
        const bool pose = Jalons::poser(dossier, id, 0).commit.has_value();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [app, session, id, pose, repondu = std::move(repondu)] {
                // A state gone by then (quit, end of a test) has nothing left to launch.
                if (!app)
                    return;
                Registre &r = registre();
                if (pose) {
                    r.jalonnes.insert(session);
                    r.identitesJalon.insert(session, id);
                } else {
                    r.jalonnes.remove(session);
                    r.identitesJalon.remove(session);
                }
                if (repondu)
                    repondu();
            },
            Qt::QueuedConnection);
    });
}

void jalonnerTour(AppState &app, const QString &session, FenetreEtat etat, const std::optional<QString> &cwd)
{
    migrerJalonsSiIdentiteADerive(app, session, cwd);
    Registre &r = registre();
    const bool vuAvant = r.etatsJalon.contains(session);
    const FenetreEtat avant = r.etatsJalon.value(session, FenetreEtat::travaille);
    r.etatsJalon.insert(session, etat);
    if (!actifs() || !cwd || !r.jalonnes.contains(session))
        return;
    // A new turn starts when working follows needs-you or idle; the first state seen is none.
    if (!vuAvant || avant == FenetreEtat::travaille || etat != FenetreEtat::travaille)
        return;
    const QString id = idDurableTerminal(app, session);
    travailleur().start([dossier = *cwd, id] {
        Jalons::poser(dossier, id, Jalons::dernierTour(dossier, id).value_or(0) + 1);
    });
}

bool migrerJalonsSiIdentiteADerive(AppState &app, const QString &session, const std::optional<QString> &cwd)
{
    Registre &r = registre();
    if (!actifs() || !cwd || !r.identitesJalon.contains(session))
        return false;
    const QString maintenant = idDurableTerminal(app, session);
    const QString avant = r.identitesJalon.value(session);
    if (maintenant == avant)
        return false;
    r.identitesJalon.insert(session, maintenant);
    travailleur().start([dossier = *cwd, avant, maintenant] { Jalons::migrer(dossier, avant, maintenant); });
    return true;
}

} // namespace JalonsTerminaux

JalonsPanneau::JalonsPanneau(QObject *parent) : QObject(parent) {}

bool JalonsPanneau::actifs() const { return JalonsTerminaux::actifs(); }

void JalonsPanneau::setActifs(bool actifs)
{
    if (actifs == this->actifs())
        return;
    UserDefaults::ouvrir()->setValue(JalonsTerminaux::cleActifs.toString(), actifs);
    emit actifsChanged();
}
