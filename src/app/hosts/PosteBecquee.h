#pragma once

#include "hosts/EtatBecquee.h"
#include "kit/ssh/HoteSSH.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class Echeance;
class SurfaceTerminal;

// Files dropped on an agent's terminal and images pasted into it ("Becquée"): images are
// shown inline in the terminal, then the agent gets a path typed into its prompt, the file's
// own for a terminal of this machine, the copy's on the host for a terminal over ssh. One per
// application state, on the GUI thread.
class PosteBecquee : public QObject {
    Q_OBJECT
public:
    // How long a failure stays on the terminal's card.
    static constexpr std::chrono::seconds dureeEchec{12};

    // What the pasteboard holds.
    struct Collage {
        QImage image;
        bool texte = false;
    };

    static PosteBecquee &de(AppState &app);

    // Paths of local files (other URLs are left out), in drop order, for the session's terminal.
    Q_INVOKABLE void deposerBecquee(const QList<QUrl> &urls, const QString &sessionId);
    // True when the pasteboard held an image and no text, and that image went to the agent as
    // a dropped file; false when the terminal must paste as usual.
    Q_INVOKABLE bool collerImageBecquee(const QString &sessionId);

    // The file to hand to the agent: a HEIC photo's JPEG copy in `dossier`, else the file itself.
    static QString fichierLisibleParAgent(const QString &fichier, const std::optional<QString> &dossier,
                                          qint64 secondes);

    // The system clipboard when left unset.
    Crochet<Collage()> pressePapiers{"PosteBecquee::pressePapiers"};

private:
    explicit PosteBecquee(AppState &app);
    QCoro::Task<void> envoyerAuHote(QStringList fichiers, QString sessionId, HoteSSH hote);
    void montrerApercu(SurfaceTerminal &surface, const QString &fichier);
    void echouerBecquee(const QString &sessionId, const QString &nom, const QString &cause);
    void marquerBecquee(const QString &sessionId, const std::optional<EtatBecquee> &etat);
    void brancherCollages();

    AppState &m_app;
    QHash<quint64, std::shared_ptr<Echeance>> m_effacements;
    quint64 m_prochainEffacement = 0;
    QHash<QString, const SurfaceTerminal *> m_surfacesBranchees;
};
