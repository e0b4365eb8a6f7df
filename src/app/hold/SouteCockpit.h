#pragma once

#include "hold/CargoLigne.h"
#include "hold/CargoTable.h"
#include "shell/Crochet.h"

#include <QFuture>
#include <QPromise>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class ClasseurCardsModel;

// The hold on the central state: the folder in use, its last index, the hold card and the
// workbook cards, and the verbs the orchestrator and the cards call. GUI thread; the index is
// built on a worker of its own.
class SouteCockpit : public QObject {
    Q_OBJECT
public:
    static inline const QString souteCardId = QStringLiteral("card.soute");

    explicit SouteCockpit(AppState &app);
    ~SouteCockpit() override;

    // The chosen folder while it resolves, else the seed-data folder.
    QString souteFolder() const;
    // No folder chosen yet (the fallback is in use), or no store.
    bool usingFallback() const;
    const QList<CargoFile> &souteFiles() const { return m_fichiers; }
    bool souteVisible() const { return m_visible; }
    void setSouteVisible(bool visible);
    // The hold card is on the canvas: asked for, and not hidden by zen mode.
    bool carteMontree() const;
    ClasseurCardsModel &classeurCards() const { return *m_cartes; }

    // What the last index published left out or read in part, one sentence each.
    const QStringList &souteAvis() const { return m_avis; }

    // Indexes the folder off the GUI thread and publishes what it found. One index runs at a
    // time: the requests made while it runs share the one that follows it, and an index of a
    // folder that stopped being the hold meanwhile is dropped (the hold's is made instead).
    QCoro::Task<QList<CargoFile>> reindexSoute();
    // Each answer gives back the line it wrote to the history (its glyph and text), for the
    // crew log of whoever asked; nothing when the cockpit went away meanwhile.
    struct Reponse {
        QString glyphe;
        QString texte;
    };
    QCoro::Task<std::optional<Reponse>> showSoute();
    QCoro::Task<std::optional<Reponse>> showClasseur(QString fileHint, QString query);
    QCoro::Task<std::optional<Reponse>> runLigne(CargoLineQuery q, QString query);
    void removeClasseurCard(const QUuid &id);
    // Links the dropped files into the hold folder.
    void addSouteAliases(const QStringList &chemins);
    // Asks the card for a folder: the dialog opens in the proposed folder.
    void chooseSouteFolder();
    void souteFolderChoisi(const QString &dossier);
    // Opens a workbook in its application, and says so only once the opener said it did.
    void ouvrirClasseur(const QString &chemin, std::optional<qint64> ligne);

    // The first file the hint names, else the first one that can be read.
    static std::optional<qsizetype> choisirFichier(const QList<CargoFile> &fichiers, const QString &indice);

    // How a folder is indexed; the store's index on the worker when left as it is.
    Crochet<QFuture<QList<CargoFile>>(const QString &dossier)> indexer{"SouteCockpit::indexer"};

signals:
    void souteFilesChanged();
    void souteAvisChanged();
    void souteVisibleChanged();
    void dossierChoisiChanged();
    // The hold card opens its folder dialog there.
    void dossierDemande(const QString &dossierPropose);

private:
    Reponse noter(const QString &glyphe, const QString &texte);
    void setSouteFiles(QList<CargoFile> fichiers);
    void setSouteAvis(QStringList avis);
    // Starts an index for the requests that wait, unless one runs.
    void lancerIndex();
    void addClasseurCard(const CargoTable &table, const QString &answer, QList<int> rows, const QString &query);
    void reindexerPlusTard();

    AppState &m_app;
    std::unique_ptr<ClasseurCardsModel> m_cartes;
    QList<CargoFile> m_fichiers;
    bool m_visible = false;
    QStringList m_avis;
    using Attente = std::shared_ptr<QPromise<void>>;
    QList<Attente> m_enAttente; // served by the next index started
    bool m_indexEnCours = false;
    QThreadPool m_travaux;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
