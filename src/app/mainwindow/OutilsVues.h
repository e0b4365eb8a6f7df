#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

// What the QML views ask of C++ beyond the stores: the singletons "OutilsCartes"
// (Wexmoor.Cartes) and "OutilsCanvas" (Wexmoor.Canvas), thin wrappers over the rules of the
// cards and of the canvas.
class OutilsCartesQml : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString familleSymboles READ familleSymboles CONSTANT)
    Q_PROPERTY(QColor accentNote READ accentNote CONSTANT)
    // The same as mouvementReduit(), for bindings that must follow a switch of the setting.
    Q_PROPERTY(bool reduit READ mouvementReduit NOTIFY reduitChange)
public:
    explicit OutilsCartesQml(QObject *parent = nullptr);
    QString familleSymboles() const;
    QColor accentNote() const;

    Q_INVOKABLE QString symbole(const QString &nom) const;
    Q_INVOKABLE QString texte(const QString &cle) const;
    Q_INVOKABLE QString textef(const QString &cle, const QVariantList &arguments) const;
    // A catalogue text whose key caps (⌘⇧K…) read as this keyboard's.
    Q_INVOKABLE QString touches(const QString &cle) const;
    Q_INVOKABLE QVariantMap pilule(const QString &status, const QColor &accent, double zenT = 0) const;
    Q_INVOKABLE double secondes() const;
    Q_INVOKABLE QVariantMap pouls(double secondes) const;
    Q_INVOKABLE double rotation(double secondes) const;
    Q_INVOKABLE QVariantList boutons(bool agrandie, bool epinglee, bool avecAgrandir, bool avecEpingler,
                                     bool avecReduire, bool avecFermer) const;
    Q_INVOKABLE bool pastilleVisible(const QString &etat) const;
    Q_INVOKABLE QVariantMap role(const QString &raw, double zenT = 0) const;
    Q_INVOKABLE QVariantMap estompe(double contenu, double vue, double decalage) const;
    Q_INVOKABLE QColor superposer(const QColor &dessous, double o1, const QColor &dessus, double o2) const;
    Q_INVOKABLE bool suivre(const QString &dernierAvant, const QString &dernierApres) const;
    Q_INVOKABLE QVariantMap marqueLigne(const QString &glyphe, double zenT = 0) const;
    Q_INVOKABLE bool mouvementReduit() const;

signals:
    void reduitChange();
};

class QQuickItem;

class OutilsCanvasQml : public QObject {
    Q_OBJECT
    // How long a node's card fades in or out, as long as a leaving row is kept.
    Q_PROPERTY(int dureeFondu READ dureeFondu CONSTANT)
public:
    using QObject::QObject;
    Q_INVOKABLE QString palier(double echelle, const QString &courant) const;
    int dureeFondu() const;
    // Takes a subtree out of the screen reader's tree (or gives it back): an ignored item still
    // hands its children on, so each accessible item under it is ignored, and only those this
    // did are given back.
    Q_INVOKABLE void taireAuLecteur(QQuickItem *racine, bool taire);
    Q_INVOKABLE QVariantMap mesuresVignette(double largeur) const;
    Q_INVOKABLE QVariantMap mesuresPastille(double largeur, double hauteur) const;
    Q_INVOKABLE QPointF decalageFond(QPointF decalageCanvas) const;
    Q_INVOKABLE QVariantMap rangeeAttente(const QVariantMap &surface, double zenT = 0) const;
    Q_INVOKABLE QString etatLibelle(const QString &etat) const;
    // The video wallpaper's trace of one layout pass, on standard error while WX_TRACE_FOND is set.
    Q_INVOKABLE void tracerFond(QSizeF bornes, QSizeF calque, QSizeF video, double echelle,
                                QSizeF affiche) const;
    // The video wallpaper's player failing, and what the wallpaper does about it ("wx.fond").
    Q_INVOKABLE void signalerFond(const QString &message) const;

private slots:
    // A binding of an item taken out gave it back to the reader: out again.
    void retaire();
};

class QQmlEngine;

namespace TypesQml {

// Once per process, before any view is loaded.
void enregistrer();
// The image providers of an engine (shadows, wallpapers).
void equiper(QQmlEngine &moteur);

} // namespace TypesQml
