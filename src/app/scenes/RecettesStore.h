#pragma once

#include "scenes/RecetteScene.h"
#include "shell/Crochet.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Every scene recipe, kept in ~/.config/harlune/recettes.json. The file is read once, at the
// first use; from then on the list in memory is the reference and each change rewrites the
// whole file from it. A file that did not read whole is moved aside before the first write, so
// that nothing the user had is lost. GUI thread only.
class RecettesStore : public QObject {
    Q_OBJECT
public:
    // What the recipe verbs call of the scenes: plain calls, set by whoever owns the scenes.
    struct Crochets {
        Crochet<void()> capturerSceneCourante{"RecettesStore::Crochets::capturerSceneCourante"};
        Crochet<void(const QString &nom, const std::optional<QString> &dossier)> nouvelleScene{
            "RecettesStore::Crochets::nouvelleScene"};
        // Opens a document window; its canvas id, or nothing.
        Crochet<std::optional<QString>(const QString &chemin, const QString &raison)> ouvrirDocument{
            "RecettesStore::Crochets::ouvrirDocument"};
    };

    explicit RecettesStore(QString home, QObject *parent = nullptr);

    Crochets crochets;
    // The clock that names a file moved aside.
    Crochet<QDateTime()> maintenant{"RecettesStore::maintenant",
                                    [] { return QDateTime::currentDateTimeUtc(); }};

    const QString &home() const { return m_home; }
    QString chemin() const;
    bool charge() const { return m_charge; }
    const QList<RecetteScene> &recettes() const { return m_recettes; }

    // The load-once step; every reader of `recettes` runs it first.
    void charger();
    QStringList noms();
    // Insert or replace by folded name, then write; what the write gave.
    bool poser(const RecetteScene &recette);
    // Remove by name; false, and nothing written, when the name designates nothing.
    bool retirer(const QString &nom);
    // Remove that very recipe; false, and nothing written, when it is no longer there.
    bool retirerParId(const QString &id);
    bool contient(const QString &id);

signals:
    void recettesChanged();
    // The unreadable file was moved to `copie` before a new one was written there.
    void misDeCote(const QString &copie);

private:
    bool ecrire();

    QString m_home;
    bool m_charge = false;
    bool m_aMettreDeCote = false;
    QList<RecetteScene> m_recettes;
};
