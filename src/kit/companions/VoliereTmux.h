#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

// The cockpit's tmux sessions on one host as the phone lists them, read from tmux itself so
// the list stays true while the cockpit is closed.
namespace VoliereTmux {

// tmux refuses a colon in a session name, so a line's first colon always ends the name.
inline const QString format = QStringLiteral("#S:#{session_path}");
inline const QString separateur = QStringLiteral(":");
inline const QString marqueTitre = QStringLiteral("T:");

struct SessionLaBas {
    QString nom;
    QString dossier; // empty when the host gave none
    QString titre;   // from a title line, empty when none

    bool operator==(const SessionLaBas &) const = default;

    QString titreAffiche() const;
    // The folder's last component; "/" for the root.
    QString dossierCourt() const;
};

// Title lines ("T:<name>:<title>") first, then one session per listed line, sorted by name.
// Lines that name no cockpit session are left out.
QList<SessionLaBas> lire(const QString &sortie);
bool vraiNom(const QString &nom);
// "Claude Code · 2" for harlune-claude-2; the name itself when the tool is unknown.
QString titre(const QString &nom);
// The tool's title alone, empty when the catalogue does not know it.
QString nomCLI(const QString &nom);
// Always succeeds on the host; tmux's complaint, if any, goes to standard output.
std::optional<QString> commandeTuer(const QString &nom);

} // namespace VoliereTmux

// Agents ordered by how urgently they need the user.
namespace UrgenceVoliere {

// Lower is more urgent.
enum class Cran { besoinDeVous = 0, travaille = 1, connexion = 2, repos = 3, rompue = 4, laBas = 5 };
int toRaw(Cran cran);
std::optional<Cran> cranFromRaw(int raw);

// The user's locale-aware order of two names.
bool nomAvant(const QString &a, const QString &b);

template<typename T, typename FCran, typename FNom>
QList<T> ordonner(QList<T> elements, FCran cran, FNom nom)
{
    std::stable_sort(elements.begin(), elements.end(), [&](const T &a, const T &b) {
        const int ca = toRaw(cran(a));
        const int cb = toRaw(cran(b));
        if (ca != cb)
            return ca < cb;
        return nomAvant(nom(a), nom(b));
    });
    return elements;
}

bool quelquUnAttend(const QList<Cran> &crans);

} // namespace UrgenceVoliere

// A finger's scroll on the phone as mouse-wheel reports for a terminal application that
// asked for the mouse (SGR encoding; wheel events need no release).
namespace MoletteTerminal {

inline constexpr int boutonHaut = 64;
inline constexpr int boutonBas = 65;
inline constexpr int lignesParCran = 3;

QByteArray sequence(bool haut, int col, int row);
// Keeps the first and last lines out of reach on a terminal of three lines or more.
int interieur(int ligne, int lignes);

struct Crans {
    std::int64_t crans = 0;
    double reste = 0; // carried into the next gesture
    bool operator==(const Crans &) const = default;
};
Crans crans(double accumule, double pointsParCran);

} // namespace MoletteTerminal
