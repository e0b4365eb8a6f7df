#include "terminals/DialogueFeuVert.h"

#include "shell/Traduction.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QCoroSignal>

#include <memory>

DialogueFeuVert::DialogueFeuVert(QString message, QString texte, QString bouton, QObject *parent)
    : QObject(parent), m_message(std::move(message)), m_texte(std::move(texte)), m_bouton(std::move(bouton))
{
}

QString DialogueFeuVert::plusTard() const
{
    return L(QStringLiteral("Plus tard"));
}

void DialogueFeuVert::repondre(bool oui)
{
    if (m_repondu)
        return;
    m_repondu = true;
    emit repondu(oui);
}

QCoro::Task<bool> DialogueFeuVert::demander(QString message, QString texte, QString bouton)
{
    auto dialogue = std::make_unique<DialogueFeuVert>(std::move(message), std::move(texte), std::move(bouton));
    auto moteur = std::make_unique<QQmlEngine>();
    QQmlComponent composant(moteur.get(), QUrl(QStringLiteral("qrc:/wexmoor/terminals/DialogueFeuVert.qml")));
    // Qt 6.4 crashes creating from a component that failed to load: no window is no consent.
    if (composant.isError()) {
        qWarning("%s", qPrintable(composant.errorString()));
        co_return false;
    }
    std::unique_ptr<QObject> fenetre(composant.createWithInitialProperties(
        {{QStringLiteral("dialogue"), QVariant::fromValue<QObject *>(dialogue.get())}}));
    auto *quick = qobject_cast<QQuickWindow *>(fenetre.get());
    if (!quick)
        co_return false;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->objectName() == QStringLiteral("fenetrePrincipale") && w->isVisible())
            quick->setTransientParent(w);
    quick->show();
    quick->requestActivate();
    const bool oui = co_await qCoro(dialogue.get(), &DialogueFeuVert::repondu);
    quick->hide();
    co_return oui;
}
