#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class AppState;
class Echeance;

// Files an agent names in its terminal, shown here: the file itself for a terminal of this
// machine, a copy fetched into the cache first for a terminal over ssh. One per application
// state, on the GUI thread.
class PosteRetour : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds dureeEchec{12};
    // A second click on the same path within this time is the same click.
    static constexpr std::chrono::milliseconds antiRebond{1000};

    static PosteRetour &de(AppState &app);

    void voirFichierProduit(const QString &chemin, const QString &sessionId);
    // Opens a local file with the desktop's application for it. A program or a launcher named
    // by an agent is never handed over to be run: it is shown as text instead.
    void ouvrirEnGrand(const QUrl &url);

    static bool seLanceraitAlOuverture(const QString &chemin);
    // A path the agent wrote relative to its folder, placed in that folder; absolute paths and
    // paths from the home folder ("~", "~/…") stay as written.
    static QString dansLeDossier(const QString &chemin, const QString &dossier);

private:
    explicit PosteRetour(AppState &app);
    QCoro::Task<void> rapatrier(QString sessionId, QString nom, QString chemin, HoteSSH hote, QString nomSession);
    void echouerRetour(const QString &sessionId, const QString &nom, const QString &cause);

    AppState &m_app;
    QString m_dernierChemin;
    QDateTime m_dernierQuand;
    QHash<quint64, std::shared_ptr<Echeance>> m_effacements;
    quint64 m_prochainEffacement = 0;
};
