#pragma once

#include "canvas/GestesCanvas.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantMap>

class AppState;

// One node as its card frame draws it: where it stands and how big it is, its stacking, its
// flags (focused, maximised, pinned, reduced, frozen, dimmed) and what the hand does on it.
// Recomputed from the stores whenever one of them changes; one `change` per real difference.
class NoeudVue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString noeudId READ noeudId WRITE setNoeudId NOTIFY noeudIdChanged)
    // Centre in world points, the drag's position while one goes on.
    Q_PROPERTY(double cx READ cx NOTIFY change)
    Q_PROPERTY(double cy READ cy NOTIFY change)
    // How the latest move of the stored position is to be shown.
    Q_PROPERTY(QVariantMap animation READ animation NOTIFY change)
    Q_PROPERTY(bool glisse READ glisse NOTIFY change)
    Q_PROPERTY(QSizeF taille READ taille NOTIFY change)
    // The frame: never below 80 × 60.
    Q_PROPERTY(double largeurCadre READ largeurCadre NOTIFY change)
    Q_PROPERTY(double hauteurCadre READ hauteurCadre NOTIFY change)
    Q_PROPERTY(double echelle READ echelle NOTIFY change)
    Q_PROPERTY(double zFenetre READ zFenetre NOTIFY change)
    Q_PROPERTY(bool reduite READ reduite NOTIFY change)
    Q_PROPERTY(bool gel READ gel NOTIFY change)
    Q_PROPERTY(bool actif READ actif NOTIFY change)
    Q_PROPERTY(bool agrandie READ agrandie NOTIFY change)
    Q_PROPERTY(bool epinglee READ epinglee NOTIFY change)
    Q_PROPERTY(bool auRegard READ auRegard NOTIFY change)
    Q_PROPERTY(bool fenetre READ fenetre NOTIFY change)
    Q_PROPERTY(bool anneau READ anneau NOTIFY change)
    Q_PROPERTY(bool attenue READ attenue NOTIFY change)
    Q_PROPERTY(bool poignee READ poignee NOTIFY change)
    Q_PROPERTY(bool stageActif READ stageActif NOTIFY change)
    Q_PROPERTY(QString libelle READ libelle NOTIFY change)
    // For an agent card: whether the world shows it at all.
    Q_PROPERTY(bool carteAgentVisible READ carteAgentVisible NOTIFY change)
public:
    explicit NoeudVue(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);
    void setApp(AppState *app);
    QString noeudId() const { return m_id; }
    void setNoeudId(const QString &id);

    double cx() const { return m_centre.x(); }
    double cy() const { return m_centre.y(); }
    QPointF centre() const { return m_centre; }
    QVariantMap animation() const { return m_animation; }
    bool glisse() const { return m_deplacement.position().has_value(); }
    QSizeF taille() const { return m_taille; }
    double largeurCadre() const { return std::max(m_taille.width(), 80.0); }
    double hauteurCadre() const { return std::max(m_taille.height(), 60.0); }
    double echelle() const { return m_echelle; }
    double zFenetre() const { return m_z; }
    bool reduite() const { return m_reduite; }
    bool gel() const { return m_gel; }
    bool actif() const { return m_actif; }
    bool agrandie() const { return m_agrandie; }
    bool epinglee() const { return m_epinglee; }
    bool auRegard() const { return m_auRegard; }
    bool fenetre() const { return m_fenetre; }
    bool anneau() const { return !m_fenetre && m_auRegard; }
    bool attenue() const { return m_attenue; }
    bool poignee() const { return m_poignee; }
    bool stageActif() const { return m_stage; }
    QString libelle() const { return m_libelle; }
    bool carteAgentVisible() const { return m_agentVisible; }

    Q_INVOKABLE void tapSimple();
    Q_INVOKABLE void tapDouble();
    // A double click on the node's header band: a window is featured in the preview-and-agents
    // plan; any other node, nothing.
    Q_INVOKABLE void mettreEnVedette();
    Q_INVOKABLE bool retour();
    Q_INVOKABLE void glisser(QPointF translation);
    Q_INVOKABLE void lacher();
    Q_INVOKABLE void redimensionner(QPointF translation);
    Q_INVOKABLE void finRedimension();
    Q_INVOKABLE void basculerEpingle();
    Q_INVOKABLE void agrandir();
    Q_INVOKABLE void focus();
    // The accessibility action "Ouvrir": the node comes to the front.
    Q_INVOKABLE void ouvrir();
    // Keyboard focus of the frame: it follows the node under the gaze both ways.
    Q_INVOKABLE void focusClavier(bool pris);
    Q_INVOKABLE void recalculer();

signals:
    void appChanged();
    void noeudIdChanged();
    void change();

private:
    void brancher();
    void suivrePosition();

    QPointer<AppState> m_app;
    QString m_id;
    QList<QMetaObject::Connection> m_liens;
    GestesCanvas::Deplacement m_deplacement;
    GestesCanvas::Redimension m_redimension;

    QPointF m_stockee{400, 400};
    bool m_aUnePosition = false;
    QPointF m_centre{400, 400};
    QVariantMap m_animation;
    QSizeF m_taille;
    double m_echelle = 1;
    double m_z = 0;
    bool m_reduite = false;
    bool m_gel = false;
    bool m_actif = false;
    bool m_agrandie = false;
    bool m_epinglee = false;
    bool m_auRegard = false;
    bool m_fenetre = false;
    bool m_attenue = false;
    bool m_poignee = false;
    bool m_stage = false;
    QString m_libelle;
    bool m_agentVisible = false;
    bool m_enAnnonce = false;

    void annoncer();
};
