#pragma once

#include "cardspec/GenerativeCardModel.h"
#include "cards/Palette.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the generated card's views draw, decided here so that the QML only lays it out: the
// header's texts, the birth of the blocks, the figures' count-up, the gauges' tone, the
// table's order, the instrument pill, the chart's scales and the skeletons' counts.
namespace VuesGenerees {

// ---- The card ----
enum class Etat { building, ready, failed };
Etat etat(const GenerativeCardModel &carte);
QString toRaw(Etat e);
QString headerTitle(const GenerativeCardModel &carte);
// Absent means no detail line (an empty subtitle is a subtitle).
QString headerSubtitle(const GenerativeCardModel &carte);
Palette::Couleur accent(const GenerativeCardModel &carte);
// The name of a tone's colour in the palette.
Palette::Couleur couleurTon(Tone ton);
QString nomCouleur(Palette::Couleur c);
std::optional<Palette::Couleur> couleurDepuisNom(const QString &nom);

// ---- Birth ----
enum class BirthPhase { skeleton, writing, solid };
enum class BirthRender { absent, skeleton, writing, solid };
QString toRaw(BirthPhase p);
QString toRaw(BirthRender r);
struct Naissance {
    int bornCount = 0;
    BirthPhase curPhase = BirthPhase::skeleton;
    bool operator==(const Naissance &) const = default;
};
// A card drawn for an image, restored, streamed or retouched, or under reduced motion, is
// never born again: every block is solid at once.
bool sansNaissance(const GenerativeCardModel &carte, bool snapshot, bool mouvementReduit);
BirthRender renderState(int index, const Naissance &n, bool sansNaissance);

// ---- Build site ----
QString lastLineText(const BuildSite &site);
// Whole seconds since the start, never negative.
qint64 secondesEcoulees(const QDateTime &debut, const QDateTime &maintenant);

// ---- Figures ----
namespace CountUpText {
// The figure read as a number ("3,5" is 3.5), or none when it is text.
std::optional<double> nombre(const QString &target);
QString format(double v, double x);
// The text shown `ecoule` seconds after the figure came on screen. Once the count is over it
// is the figure exactly as written, never a reformatted number.
QString texte(const QString &target, double ecoule);
inline constexpr double duree = 0.9;
} // namespace CountUpText

// ---- Gauges ----
double remplissageCible(const BarItem &item);
Palette::Couleur tonBarre(const BarItem &item);
QString shortNumber(double x);
QString texteValeur(const BarItem &item);

// ---- Table ----
struct Tri {
    std::optional<int> colonne;
    bool ascendant = true;
    bool operator==(const Tri &) const = default;
};
Tri cycleSort(const Tri &tri, int colonne);
QList<int> visibleOrder(const QList<TableRow> &rows, const Tri &tri, const QString &filtre);
int hiddenCount(const QList<TableRow> &rows, const Tri &tri, const QString &filtre);
QString texteMasquees(int n);

// The help text of a button or a row's action: what a press really does. A direct action
// says its own effect (the language model wrote both the label and the action, from outside
// data, so the label alone may say something else).
QString infobulle(const std::optional<GenAction> &action, const QString &intent);

// ---- Instrument pill ----
struct Pastille {
    Palette::Couleur couleur = Palette::Couleur::ok;
    QString libelle;
    QString aide;
    bool operator==(const Pastille &) const = default;
};
std::optional<QString> freshness(const std::optional<QDateTime> &lastRefreshed, const QDateTime &maintenant);
Pastille pastille(const GenerativeCardModel &carte, const QDateTime &maintenant);

// ---- Chart ----
struct Graphique {
    struct Trace {
        QString label;
        Palette::Couleur couleur = Palette::Couleur::orchestrator;
        QList<SeriesPoint> points;
        std::optional<double> tendance;
    };
    QList<Trace> live;
    double yMax = 1;
    QList<double> graduations; // values on the value axis, 0 and yMax included
    QList<QDateTime> jours;    // one grid line per calendar day, local midnight
};
Graphique graphique(const ChartBlock &bloc, const QTimeZone &zone);
// Round steps (1, 2, 2.5 or 5 times a power of ten) from 0 to yMax, at most about five of them,
// yMax itself always the last.
QList<double> graduations(double yMax);
// Bars of several series that fall on one day stack from zero: the base of each bar.
QList<double> basesEmpilees(const Graphique &g, int trace, const QTimeZone &zone);

// ---- Skeletons ----
struct Squelette {
    int elements = 1; // tiles, bars, pills, fields
    int colonnes = 1;
    int lignes = 2;
    bool titre = false;
    bool operator==(const Squelette &) const = default;
};
Squelette squelette(const CardBlock &bloc);
QString kind(const CardBlock &bloc);

} // namespace VuesGenerees
