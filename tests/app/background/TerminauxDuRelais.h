#pragma once

#include "../terminals/SurfaceScriptee.h"

#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "state/AppState.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace wxtest {

// Merlin (term.1) and Arthur (term.2): two claude terminals alive, ready and calm since `a`,
// on scripted screens that show what they are sent, brackets aside.
inline QHash<QString, std::shared_ptr<SurfaceScriptee>> merlinEtArthur(AppState &app, const QDateTime &a)
{
    QList<SessionTerminal> sessions;
    QHash<QString, std::shared_ptr<SurfaceScriptee>> surfaces;
    for (const auto &[id, nom] : {std::pair{"term.1", "Merlin"}, {"term.2", "Arthur"}}) {
        SessionTerminal s = session(QString::fromLatin1(id), QString::fromLatin1(nom));
        s.vie = EtatsTerminal::Vivant{};
        s.preteA = a;
        s.derniereActivite = a;
        sessions << s;
    }
    app.terminaux().setSessions(sessions);
    for (const char *id : {"term.1", "term.2"}) {
        auto s = std::make_shared<SurfaceScriptee>();
        s->ecran = QStringLiteral("> ");
        SurfaceScriptee *brut = s.get();
        s->surEcrit = [brut](const QString &t) {
            brut->ecran += QString(t).remove(QStringLiteral("\x1b[200~")).remove(QStringLiteral("\x1b[201~"));
        };
        app.terminaux().monterSurface(QString::fromLatin1(id), s);
        surfaces.insert(QString::fromLatin1(id), s);
    }
    return surfaces;
}

// A status line as the session's hooks append it, read afresh by the next look.
inline bool ecrireStatut(AppState &app, const QString &session, StatutExact statut, const QDateTime &a)
{
    const QString chemin = HooksStatut::chemin(app.dossierEtat(), session, HooksStatut::suffixeStatut);
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::Append))
        return false;
    f.write((HooksStatut::ligne(statut, a) + u'\n').toUtf8());
    f.close();
    app.statutsExacts().oublier(session);
    return true;
}

} // namespace wxtest
