#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// The consent question asked before anything is installed on the user's machines: a modal
// window whose default answer, the one Return gives, is "Plus tard". It is awaited, so the
// GUI thread keeps running while it is shown.
class DialogueFeuVert : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message MEMBER m_message CONSTANT)
    Q_PROPERTY(QString texte MEMBER m_texte CONSTANT)
    Q_PROPERTY(QString bouton MEMBER m_bouton CONSTANT)
    Q_PROPERTY(QString plusTard READ plusTard CONSTANT)
public:
    DialogueFeuVert(QString message, QString texte, QString bouton, QObject *parent = nullptr);

    // Shows the window and answers true when the user chose the affirmative button; closing
    // the window or "Plus tard" answer false.
    static QCoro::Task<bool> demander(QString message, QString texte, QString bouton);

    QString plusTard() const;
    Q_INVOKABLE void repondre(bool oui);

signals:
    void repondu(bool oui);

private:
    QString m_message;
    QString m_texte;
    QString m_bouton;
    bool m_repondu = false;
};
