#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The folder panel a scene operation asks for, shown by the root view as a folder dialog. It
// holds one pending question at a time: a new one replaces the one before, unanswered. One for
// the whole application; GUI thread only.
class PanneauDossier : public QObject {
    Q_OBJECT
    // The dialog has no message line of its own: the message rides in its title.
    Q_PROPERTY(QString titre READ titre NOTIFY demande)
    Q_PROPERTY(QString bouton READ bouton NOTIFY demande)
    Q_PROPERTY(QUrl depart READ depart NOTIFY demande)
public:
    static PanneauDossier &partage();

    const QString &titre() const { return m_titre; }
    const QString &bouton() const { return m_bouton; }
    const QUrl &depart() const { return m_depart; }

    void demander(const QString &titre, const QString &message, const QString &bouton, const QString &depart,
                  std::function<void(const QString &choisi)> choisi);

    // The user's answer; a second answer, or one to no question, does nothing.
    Q_INVOKABLE void choisir(const QUrl &dossier);
    Q_INVOKABLE void annuler();

signals:
    // A question to show.
    void demande();

private:
    PanneauDossier() = default;

    QString m_titre;
    QString m_bouton;
    QUrl m_depart;
    std::function<void(const QString &)> m_choisi;
};
