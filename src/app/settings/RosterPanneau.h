#pragma once

#include <QObject>
#include <QString>

// The call-sign editor of the agents page: one name a line, stored at each change (only the
// accepted names); the refused lines stay in the editor and are said below it.
class RosterPanneau : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString texte READ texte NOTIFY texteChanged)
    Q_PROPERTY(QString refuses READ refuses NOTIFY refusesChanged)
public:
    explicit RosterPanneau(QObject *parent = nullptr);

    QString texte() const { return m_texte; }
    // The refusals of the last edit, one sentence each, joined by a space.
    QString refuses() const { return m_refuses; }

    // The editor's text as the user left it.
    Q_INVOKABLE void modifier(const QString &texte);
    // Back to the default birds of prey: the key is removed.
    Q_INVOKABLE void revenir();

signals:
    void texteChanged();
    void refusesChanged();

private:
    QString m_texte;
    QString m_refuses;
};
