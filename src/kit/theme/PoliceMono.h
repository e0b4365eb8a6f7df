#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The three terminal faces. The raw value is what the settings store for an explicit choice.
enum class PoliceMono { iosevka, iosevkaLarge, maple };

size_t qHash(PoliceMono p, size_t seed = 0) noexcept;

namespace PolicesMono {

// The 51 glyphs the agent tools draw beyond ASCII: claude's, codex's and gemini's spinners,
// their bullets and marks, and the frames of their boxes.
QString glyphesDesCLIs();

struct Couverture {
    int couverts = 0; // glyphs of the agents' spinners and bullets that the face holds
    int total = 0;
    bool operator==(const Couverture &) const = default;
};

QString toRaw(PoliceMono p);
std::optional<PoliceMono> fromRaw(const QString &texte); // exact, case included

QList<PoliceMono> tous();

QString famille(PoliceMono p);        // family name once the files are registered
QString prefixeFichier(PoliceMono p); // shared stem of the face's file names
QString libelle(PoliceMono p);        // name in the face picker
QString caractere(PoliceMono p);      // one-line description in the picker
Couverture couverture(PoliceMono p);

// "Regular", "Bold", "Italic", "BoldItalic": one file per entry for every face.
QStringList graisses();

// File name, without extension, of one weight's file. The weight is appended as given.
QString fichier(PoliceMono p, const QString &graisse);

} // namespace PolicesMono
