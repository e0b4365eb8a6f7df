#pragma once

#include "drawing/FormeDessin.h"

#include <QObject>
#include <QPointF>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class Echeance;
class Horloge;

// The drawing over the canvas: its shapes, the current tool and style, the selection, the
// shape being drawn, the text being edited and the undo pile. Every change to the shapes goes
// through here; the shapes are kept in `dessins.json`, three switches in the user defaults.
// One shared instance for the cockpit; tests build their own.
class StoreDessin : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool barreVisible READ barreVisible WRITE setBarreVisible NOTIFY change)
    Q_PROPERTY(bool aimantGrille READ aimantGrille WRITE setAimantGrille NOTIFY change)
    Q_PROPERTY(bool outilEnMain READ outilEnMain WRITE setOutilEnMain NOTIFY change)
    Q_PROPERTY(QString outil READ outilRaw NOTIFY change)
    Q_PROPERTY(bool prendLaSouris READ prendLaSouris NOTIFY change)
    Q_PROPERTY(QString couleur READ couleur NOTIFY change)
    Q_PROPERTY(double epaisseur READ epaisseur NOTIFY change)
    Q_PROPERTY(double opacite READ opacite NOTIFY change)
    Q_PROPERTY(double tailleTexte READ tailleTexte NOTIFY change)
    Q_PROPERTY(QString policeTexte READ policeRaw NOTIFY change)
    Q_PROPERTY(QString alignementTexte READ alignementRaw NOTIFY change)
    Q_PROPERTY(QString styleTrait READ styleTraitRaw NOTIFY change)
    Q_PROPERTY(QString rugosite READ rugositeRaw NOTIFY change)
    Q_PROPERTY(QStringList selection READ selectionListe NOTIFY change)
    Q_PROPERTY(QString editionId READ editionRaw NOTIFY change)
    Q_PROPERTY(bool inspecteurVisible READ inspecteurVisible NOTIFY change)
    Q_PROPERTY(bool peutAnnuler READ peutAnnuler NOTIFY change)
    Q_PROPERTY(QStringList sectionsInspecteur READ sectionsInspecteur NOTIFY change)
    Q_PROPERTY(QVariantList boites READ boites NOTIFY change)
    Q_PROPERTY(QVariantMap edition READ edition NOTIFY change)
    Q_PROPERTY(QVariantMap formeSelectionnee READ formeSelectionnee NOTIFY change)
    Q_PROPERTY(int nombreFormes READ nombreFormes NOTIFY change)
    // How many boxes `boites` holds: a view made per box stays while the boxes only change.
    Q_PROPERTY(int nombreBoites READ nombreBoites NOTIFY change)

public:
    struct Options {
        // Empty: nothing is read or written (tests of other subsystems, which share the instance).
        QString fichier;
        Horloge *horloge = nullptr; // the system clock when none
        // The three switches are read from and written to the user defaults.
        bool reglages = true;
    };
    explicit StoreDessin(Options options, QObject *parent = nullptr);
    ~StoreDessin() override;

    // Created at first use; reads `dessins.json` unless the process runs under tests.
    static StoreDessin &partage();
    static QString fichierParDefaut();

    static constexpr double pasGrille = 26;
    static constexpr int pileMax = 50;
    static constexpr int delaiSauvegardeMs = 800;

    // ---- Fields ----
    bool barreVisible() const { return m_barreVisible; }
    void setBarreVisible(bool v);
    bool aimantGrille() const { return m_aimant; }
    void setAimantGrille(bool v);
    bool outilEnMain() const { return m_outilEnMain; }
    void setOutilEnMain(bool v);

    const QList<FormeDessin> &formes() const { return m_formes; }
    OutilDessin outilCourant() const { return m_outil; }
    void setOutil(OutilDessin o);
    const std::optional<FormeDessin> &enCours() const { return m_enCours; }
    const QSet<QString> &selectionIds() const { return m_selection; }
    void setSelectionIds(const QSet<QString> &ids);
    const std::optional<QString> &editionIdCourant() const { return m_edition; }
    void setEditionId(const std::optional<QString> &id);

    struct Style {
        QString couleur = QStringLiteral("#d8b45a");
        double epaisseur = 2.5;
        double opacite = 1;
        double tailleTexte = FormeDessin::tailleParDefaut;
        PoliceDessin police = PoliceDessin::serif;
        AlignementDessin alignement = AlignementDessin::gauche;
        StyleTraitDessin styleTrait = StyleTraitDessin::plein;
        RugositeDessin rugosite = RugositeDessin::nette;
        bool operator==(const Style &) const = default;
    };
    const Style &style() const { return m_style; }
    // Stores the style field; only the opacity applies itself to the selection at once.
    void setStyle(const Style &s);
    void setOpacite(double o);

    bool inspecteurVisible() const;
    std::optional<FormeDessin> selectionUnique() const;
    bool peutAnnuler() const { return !m_pile.isEmpty(); }
    qsizetype tailleUndo() const { return m_pile.size(); }
    // The frames of every shape, in list order: obstacles for the layout and the minimap.
    QList<QRectF> cadres() const;
    // A shape is drawn or being drawn.
    bool enUsage() const { return m_enCours || !m_formes.isEmpty(); }
    // A French sentence about the file found at start, or empty when it read well.
    QString avertissementChargement() const { return m_avertissement; }

    // ---- Operations ----
    void commencer(PointDessin p);
    void poursuivre(PointDessin p);
    void terminer();
    void poserTexte(PointDessin p);
    Q_INVOKABLE void majTexte(const QString &id, const QString &texte);
    Q_INVOKABLE void majEtiquette(const QString &id, const QString &texte);
    Q_INVOKABLE void finirEdition();
    void gommer(PointDessin p);
    void selectionner(const QRectF &dans);
    void adopterStyleDeSelection();
    Q_INVOKABLE void appliquerStyleALaSelection();
    void deplacer(const QString &id, QPointF delta);
    void finDeplacement();
    Q_INVOKABLE void supprimerSelection();
    Q_INVOKABLE void dupliquerSelection();
    Q_INVOKABLE void avancerSelection();
    Q_INVOKABLE void reculerSelection();
    Q_INVOKABLE void poserUndo();
    Q_INVOKABLE void annuler();

    // A slider drag makes one undo step however many values it goes through.
    Q_INVOKABLE void debutGesteStyle();
    Q_INVOKABLE void finGesteStyle();

    // Writes at once a save still waiting (the application is quitting).
    void ecrireEnAttente();

    // ---- What the views call ----
    // A press on a tool of the bar: the current tool again returns to selection.
    Q_INVOKABLE void choisirOutil(const QString &outil);
    Q_INVOKABLE void choisirStyle(const QString &champ, const QVariant &valeur);
    Q_INVOKABLE void setTailleGlissee(double taille);
    Q_INVOKABLE void setOpaciteGlissee(double opacite) { setOpacite(opacite); }
    // The trace surface, in world points.
    Q_INVOKABLE void traceChangement(QPointF debut, QPointF courant);
    Q_INVOKABLE void traceFin(QPointF fin);
    // The selection layer: a press on a shape's box, and its release after (dx, dy).
    Q_INVOKABLE void pressionForme(const QString &id);
    Q_INVOKABLE void relacheForme(const QString &id, double dx, double dy);
    Q_INVOKABLE void ouvrirBarre(bool ouverte) { setBarreVisible(ouverte); }

    QString outilRaw() const { return OutilsDessin::toRaw(m_outil); }
    bool prendLaSouris() const { return OutilsDessin::prendLaSouris(m_outil); }
    QString couleur() const { return m_style.couleur; }
    double epaisseur() const { return m_style.epaisseur; }
    double opacite() const { return m_style.opacite; }
    double tailleTexte() const { return m_style.tailleTexte; }
    QString policeRaw() const { return PolicesDessin::toRaw(m_style.police); }
    QString alignementRaw() const { return AlignementsDessin::toRaw(m_style.alignement); }
    QString styleTraitRaw() const { return StylesTraitDessin::toRaw(m_style.styleTrait); }
    QString rugositeRaw() const { return RugositesDessin::toRaw(m_style.rugosite); }
    QStringList selectionListe() const;
    QString editionRaw() const { return m_edition.value_or(QString()); }
    // The inspector's sections, by their title keys, in order.
    QStringList sectionsInspecteur() const;
    // One hit box per shape for the selection layer: id, x, y, w, h (world), texte, choisie.
    QVariantList boites() const;
    // The text being edited, for the in-place editor; empty when none.
    QVariantMap edition() const;
    // id, texte, etiquette and estTexte of the one selected shape; empty otherwise.
    QVariantMap formeSelectionnee() const;
    int nombreFormes() const { return int(m_formes.size()); }
    int nombreBoites() const { return m_barreVisible ? int(m_formes.size()) : 0; }

signals:
    void change();
    // The list of shapes changed (the minimap and the layout's obstacles follow it).
    void formesChangees();

private:
    void annoncer(bool formes = false);
    void sauvegarder();
    void ecrire();
    void charger();
    PointDessin aimanter(PointDessin p) const;
    double prochainRang() const;
    FormeDessin *trouver(const QString &id);
    static QString nouvelId();

    QString m_fichier;
    std::unique_ptr<Horloge> m_horlogePropre;
    Horloge *m_horloge = nullptr;
    bool m_reglages = true;

    bool m_barreVisible = false;
    bool m_aimant = false;
    bool m_outilEnMain = false;
    QList<FormeDessin> m_formes;
    OutilDessin m_outil = OutilDessin::selection;
    Style m_style;
    QSet<QString> m_selection;
    std::optional<FormeDessin> m_enCours;
    std::optional<QString> m_edition;
    QList<QList<FormeDessin>> m_pile;
    bool m_sauvegardePrevue = false;
    std::unique_ptr<Echeance> m_echeance;
    bool m_gesteStyle = false;
    bool m_gesteAEmpile = false;
    // The file found at start could be neither read nor set aside: writing would destroy it.
    bool m_ecritureInterdite = false;
    QString m_avertissement;
};
