#pragma once

#include "scenes/ModeleScenes.h"
#include "scenes/SceneWorkspace.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class AppState;

// What the console's scene menu shows: its face names the active scene, its entries list every
// scene, then the gallery, a new scene, a new scene on a known host and, with two scenes or
// more, closing the active one.
namespace SelecteurScene {

struct Face {
    QString libelle;
    bool distant = false;
    QString etiquette; // for accessibility
    QString aide;
    bool operator==(const Face &) const = default;
};

struct Entree {
    QString id;
    QString libelle;
    QString symbole;
    bool operator==(const Entree &) const = default;
};

// `active` is the active scene as the state resolves it (the main scene when the id names none).
Face face(const SceneWorkspace &active);
QList<Entree> entrees(const QList<SceneWorkspace> &scenes, const QString &sceneActive);
// The close entry's label, when the list has at least two scenes.
std::optional<QString> fermer(const QList<SceneWorkspace> &scenes, const SceneWorkspace &active);

} // namespace SelecteurScene

class ModeleSelecteurScene : public ModeleScenes {
    Q_OBJECT
    Q_PROPERTY(QString libelle READ libelle NOTIFY change)
    Q_PROPERTY(bool distant READ distant NOTIFY change)
    Q_PROPERTY(QString etiquette READ etiquette NOTIFY change)
    Q_PROPERTY(QString aide READ aide NOTIFY change)
    // {id, libelle, symbole} per scene, in list order.
    Q_PROPERTY(QVariantList entrees READ entreesPourVue NOTIFY change)
    // The known hosts' names, in order.
    Q_PROPERTY(QStringList hotes READ hotes NOTIFY change)
    // Empty when there is nothing to close.
    Q_PROPERTY(QString libelleFermer READ libelleFermer NOTIFY change)
public:
    using ModeleScenes::ModeleScenes;

    QString libelle() const { return face().libelle; }
    bool distant() const { return face().distant; }
    QString etiquette() const { return face().etiquette; }
    QString aide() const { return face().aide; }
    QVariantList entreesPourVue() const;
    QStringList hotes() const;
    QString libelleFermer() const;

    Q_INVOKABLE void aller(const QString &sceneId);
    Q_INVOKABLE void toutesLesScenes();
    Q_INVOKABLE void nouvelleScene();
    Q_INVOKABLE void nouvelleSurHote(const QString &hote);
    Q_INVOKABLE void fermerActive();

protected:
    QList<QMetaObject::Connection> brancher(AppState &app) override;

private:
    SelecteurScene::Face face() const;
};
