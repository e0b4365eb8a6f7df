#include "files/ModeleSurFichiers.h"

#include "files/FichiersStore.h"
#include "hosts/PosteRetour.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QClipboard>
#include <QGuiApplication>

ModeleSurFichiers::ModeleSurFichiers(QObject *parent) : QObject(parent) {}

QObject *ModeleSurFichiers::appObjet() const
{
    return m_app.data();
}

void ModeleSurFichiers::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    if (m_app)
        disconnect(&m_app->fichiers(), nullptr, this, nullptr);
    m_app = etat;
    if (m_app)
        suivre(m_app->fichiers());
    emit change();
}

void ModeleSurFichiers::ouvrir(AppState &app, const QString &chemin)
{
    PosteRetour::de(app).ouvrirEnGrand(QUrl::fromLocalFile(chemin));
}

void ModeleSurFichiers::copierChemin(AppState &app, const QString &chemin)
{
    if (auto *g = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        g->clipboard()->clear();
        g->clipboard()->setText(chemin);
    }
    app.showToast(L(QStringLiteral("Chemin copié.")));
}
