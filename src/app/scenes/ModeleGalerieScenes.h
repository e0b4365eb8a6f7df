#pragma once

#include "scenes/ModeleScenes.h"
#include "scenes/SceneWorkspace.h"
#include "windows/PlanFenetres.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class AppState;
struct FenetreAgent;
struct SessionTerminal;

// What a card of the scene gallery shows, derived from the scene at each drawing.
namespace GalerieScenes {

struct Carte {
    QString id;
    QString titre;
    bool distant = false;
    bool courante = false;
    QString sousTitre;
    QString age;
    QString etiquette; // for accessibility
    QStringList ids;   // the miniature's windows, in drawing order
    PlanFenetres plan = PlanFenetres::Grille;
    bool operator==(const Carte &) const = default;
};

// The live canvas of the current scene: its shown terminals by rank, then every open agent
// window (hidden ones too) by rank; equal ranks keep the stores' order.
QStringList idsCourants(const QList<SessionTerminal> &sessions, const QSet<QString> &masquees,
                        const QList<FenetreAgent> &fenetres);
// A remote scene's folder as stored; a local one's from the home folder on; else "sans dossier".
QString sousTitre(const SceneWorkspace &scene, const QString &home);
// The current scene draws `idsCourants` with the live plan; another its saved windows and plan.
Carte carte(const SceneWorkspace &scene, const QString &sceneActive, const QString &home, double maintenant,
            const QStringList &idsCourants, PlanFenetres planCourant);
// The header's count line.
QString compte(qsizetype scenes);

} // namespace GalerieScenes

// The scene gallery's board: one card per scene with its miniature, the pointer's card, and
// the actions of the cards and the close button. GUI thread only.
class ModeleGalerieScenes : public ModeleScenes {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY change)
    Q_PROPERTY(QString compte READ compte NOTIFY change)
    // {id, titre, distant, courante, sousTitre, age, etiquette} per scene, in list order.
    Q_PROPERTY(QVariantList cartes READ cartes NOTIFY change)
    Q_PROPERTY(QString survolee READ survolee NOTIFY survoleeChanged)
public:
    using ModeleScenes::ModeleScenes;

    bool visible() const;
    QString compte() const;
    QVariantList cartes() const;
    QList<GalerieScenes::Carte> cartesDetail() const;
    QString survolee() const { return m_survolee; }

    // The frames of a scene's miniature of size w × h: {x, y, width, height} each.
    Q_INVOKABLE QVariantList cadres(const QString &sceneId, double largeur, double hauteur) const;
    // The pointer enters (true) or leaves (false) a card.
    Q_INVOKABLE void survoler(const QString &sceneId, bool dedans);
    Q_INVOKABLE void entrer(const QString &sceneId);
    Q_INVOKABLE void nouvelleScene();
    Q_INVOKABLE void fermer();

signals:
    void survoleeChanged();

protected:
    QList<QMetaObject::Connection> brancher(AppState &app) override;

private:
    QString m_survolee;
};
