#pragma once

#include "cards/Palette.h"
#include "shell/AgentKind.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the card views draw, decided here so the views only lay it out: status pills, the
// living glyphs' motion, the node header's buttons, the agent card's roles, the fading
// scroll's edges and the log's following of its newest line.
namespace VuesCartes {

// ---- Status pills ----
enum class GlyphePilule { point, pulsation, symbole };
struct Pilule {
    QString texte;  // through the catalogue
    QColor teinte;
    GlyphePilule glyphe = GlyphePilule::point;
    QString symbole; // for GlyphePilule::symbole
};
Pilule pilule(AgentStatus status, const QColor &accent);

// ---- Living glyphs, from the clock so that every one on screen is in step ----
// Seconds since 1 January 2001, 00:00 UTC.
double secondesReference(qint64 msDepuisEpoch);
struct Pouls {
    double opacite = 1;
    double angle = 0;
};
Pouls pouls(double secondes);             // the working "✻": breathes and turns once in 6 s
double angleRotation(double secondes);    // the "⟳": one turn every 2 s
inline bool gele(bool paused, bool gelDuRegard, bool mouvementReduit) { return paused || gelDuRegard || mouvementReduit; }

// ---- Card chrome ----
// One fill that looks like `dessous` at opacity o1 with `dessus` at opacity o2 over it,
// whatever lies behind: the card's tint and its fill are drawn as one layer.
QColor superposer(const QColor &dessous, double o1, const QColor &dessus, double o2);

// ---- Node header ----
struct Bouton {
    QString symbole;
    QString libelle; // through the catalogue
    bool teinteAccent = false;
    QString action; // "agrandir", "epingler", "reduire", "fermer"
    bool operator==(const Bouton &) const = default;
};
QList<Bouton> boutonsEntete(bool agrandie, bool epinglee, bool avecAgrandir, bool avecEpingler, bool avecReduire,
                            bool avecFermer);
// The state pastille shows for these states only.
bool pastilleVisible(const QString &etat);

// ---- Agent card ----
struct Role {
    QString nom;     // fixed, never through the catalogue
    QString symbole;
    Palette::Couleur couleur = Palette::Couleur::warn;
    QString idCarte; // "agent." and the raw value
};
Role role(AgentKind kind);

// ---- Fading scroll ----
struct Estompe {
    bool debordement = false;
    bool cacheHaut = false;
    bool cacheBas = false;
    bool operator==(const Estompe &) const = default;
};
Estompe estompe(double hauteurContenu, double hauteurVue, double decalage);

// ---- Log view ----
// The log scrolls to its newest line when the last line is another one: a panel that holds
// its 200 lines keeps its count while new lines come in.
bool suivreDerniereLigne(const QString &dernierAvant, const QString &dernierApres);
// The mark of a log line: "pulsation" (✻), "rotation" (⟳), else the glyph as text in its colour.
struct MarqueLigne {
    QString nature; // "pulsation", "rotation", "texte"
    std::optional<Palette::Couleur> couleur; // for "texte"
};
MarqueLigne marqueLigne(const QString &glyphe);

// ---- Note card ----
inline QColor accentNote() { return QColor::fromRgbF(0.98f, 0.85f, 0.35f, 1.f); }

} // namespace VuesCartes
