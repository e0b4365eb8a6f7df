#pragma once

#include "kit/agents/GrilleTerminal.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One character cell as it is drawn. Default colours are flagged rather than resolved,
// so a theme change repaints old text too.
struct CelluleTerminal {
    QString texte; // empty for a blank cell and for the right half of a wide glyph
    QRgb encre = 0;
    QRgb fond = 0;
    bool encreDefaut = true;
    bool fondDefaut = true;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool inverse = false;
    bool barre = false;
    int largeur = 1;
    int lien = 0; // 0: none; else an index into the screen's link table
    bool operator==(const CelluleTerminal &) const = default;
};

struct CurseurTerminal {
    int ligne = 0;
    int colonne = 0;
    bool visible = true;
    bool operator==(const CurseurTerminal &) const = default;
};

// A place in the text: negative lines are the scroll-back, -1 the most recent one.
struct PositionTerminal {
    int ligne = 0;
    int colonne = 0;
    bool operator==(const PositionTerminal &) const = default;
};

// The screen of one terminal: libvterm parses what the child writes; this keeps the
// cells, the scroll-back, the cursor, the selection and the OSC 8 links, and turns keys
// into the bytes the child expects. It needs no window.
//
// The parse may run on another thread (the pty's own): it then works on a model of its
// own under a lock, and this object's thread reads a copy of it, taken at the first read
// after each change notice, so a sequence of reads on this thread sees one state.
class EcranTerminal : public QObject {
    Q_OBJECT
public:
    static constexpr int historiqueMax = 5000;

    EcranTerminal(int colonnes, int lignes, QObject *parent = nullptr);
    ~EcranTerminal() override;

    void alimenter(const QByteArray &octets);
    void redimensionner(int colonnes, int lignes);

    // What another thread calls with each piece of the child's output: parsed on that
    // thread; change() and the other signals follow on this object's own thread. It may be
    // called after this object is gone (it then parses into nothing visible). With
    // `repondre`, the answers to the child's queries go to it on that thread instead of
    // through aEnvoyer().
    std::function<void(const char *, qsizetype)>
    alimentationDepuisUnFil(std::function<void(const QByteArray &)> repondre = {});
    // Whatever that thread has parsed is readable now and its signals are sent, without
    // waiting for its notice (the child's end comes after its last words).
    void rattraper();

    GrilleTerminal grille() const;
    int lignesHistorique() const;
    CelluleTerminal cellule(int ligne, int colonne) const;
    QString texteLigne(int ligne) const; // trailing blanks dropped
    QString tampon() const;              // the visible rows, top to bottom, joined by "\n"
    CurseurTerminal curseur() const;
    QString titre() const;
    QString lien(int ligne, int colonne) const;
    bool sourisSuivie() const; // the child asked for mouse reports
    bool collageEncadre() const; // the child asked for bracketed paste (mode 2004), as of now
    bool ecranAlterne() const;

    // The theme: default ink and background and the 16 ANSI colours (other counts
    // leave the palette alone).
    void definirCouleurs(const QColor &encre, const QColor &fond, const QList<QColor> &ansi);
    QColor encreParDefaut() const;
    QColor fondParDefaut() const;
    QColor couleurAnsi(int index) const;

    // Keyboard and paste: bytes leave through aEnvoyer().
    bool clavier(int toucheQt, Qt::KeyboardModifiers modificateurs, const QString &texte);
    void coller(const QString &texte); // bracketed when the child asked for it
    void souris(int ligne, int colonne, int bouton, bool appuye, Qt::KeyboardModifiers modificateurs);

    void selectionner(PositionTerminal debut, PositionTerminal fin);
    void effacerSelection();
    bool aUneSelection() const;
    bool estSelectionnee(int ligne, int colonne) const;
    QString texteSelectionne() const;

signals:
    void change();
    void aEnvoyer(const QByteArray &octets);
    void titreChange(const QString &titre);
    void sonnerie();

private:
    struct Moteur;
    struct Prive;
    void traiterNotification();
    std::unique_ptr<Prive> d;
};
