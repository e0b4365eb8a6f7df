#include "drawing/ActionsBarreDessin.h"

#include "scenes/TuilesUtilitaires.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"

QObject *ActionsBarreDessin::appObjet() const
{
    return m_app.data();
}

void ActionsBarreDessin::setAppObjet(QObject *app)
{
    m_app = qobject_cast<AppState *>(app);
    emit appChanged();
}

void ActionsBarreDessin::ouvrirTerminal()
{
    if (m_app)
        m_app->posteTerminaux().ouvrirShellNu(QStringLiteral("barre-dessin"));
}

void ActionsBarreDessin::ouvrirNavigateur()
{
    if (m_app)
        TuilesUtilitaires::setBrowser(*m_app, true);
}
