#include "kit/theme/TraceSVG.h"

#include "kit/theme/Arc.h"

#include <QChar>

#include <charconv>
#include <limits>
#include <string>

namespace TraceSVG {

namespace {

bool estChiffre(char32_t c)
{
    return QChar::isNumber(c);
}

class Lecteur {
public:
    explicit Lecteur(const QString &texte) : car(texte.toUcs4()) {}

    bool fini() const { return i >= car.size(); }

    void sauterSeparateurs()
    {
        while (!fini() && (car[i] == U',' || QChar::isSpace(car[i])))
            ++i;
    }

    // A letter other than the exponent's "e"; nothing (and no move) otherwise.
    std::optional<char32_t> lettreSuivante()
    {
        if (fini())
            return std::nullopt;
        const char32_t c = car[i];
        if (!QChar::isLetter(c) || c == U'e' || c == U'E')
            return std::nullopt;
        ++i;
        return c;
    }

    std::optional<double> nombre()
    {
        sauterSeparateurs();
        const qsizetype debut = i;
        qsizetype j = i;
        if (j < car.size() && (car[j] == U'+' || car[j] == U'-'))
            ++j;
        const qsizetype debutEntier = j;
        while (j < car.size() && estChiffre(car[j]))
            ++j;
        const bool entier = j > debutEntier;
        bool fraction = false;
        if (j < car.size() && car[j] == U'.') {
            if (j + 1 < car.size() && estChiffre(car[j + 1])) {
                j += 2;
                while (j < car.size() && estChiffre(car[j]))
                    ++j;
                fraction = true;
            } else if (entier) {
                ++j; // "5." is five
            }
        }
        if (!entier && !fraction) {
            i = debut;
            return std::nullopt;
        }
        if (j < car.size() && (car[j] == U'e' || car[j] == U'E')) {
            qsizetype k = j + 1;
            if (k < car.size() && (car[k] == U'+' || car[k] == U'-'))
                ++k;
            if (k < car.size() && estChiffre(car[k])) {
                while (k < car.size() && estChiffre(car[k]))
                    ++k;
                j = k;
            }
        }
        i = j;
        return convertir(debut, j);
    }

    // "0" or "1" as a single character, so "1110" holds two flags and then a number.
    std::optional<bool> drapeau()
    {
        sauterSeparateurs();
        if (fini() || (car[i] != U'0' && car[i] != U'1'))
            return std::nullopt;
        return car[i++] == U'1';
    }

private:
    // Decimal text in the C locale; numerals other than ASCII digits read as zero.
    double convertir(qsizetype debut, qsizetype fin) const
    {
        std::string ascii;
        for (qsizetype k = debut; k < fin; ++k) {
            if (car[k] > 0x7F)
                return 0;
            ascii.push_back(char(car[k]));
        }
        const char *premier = ascii.data();
        if (*premier == '+')
            ++premier;
        double valeur = 0;
        const auto [fin_, erreur] = std::from_chars(premier, ascii.data() + ascii.size(), valeur);
        if (fin_ != ascii.data() + ascii.size())
            return 0;
        if (erreur == std::errc::result_out_of_range) {
            // As C's conversion does: too large is infinite, too small is zero, signs kept.
            const bool negatif = *premier == '-';
            const auto e = ascii.find_first_of("eE");
            const bool petit = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
            const double v = petit ? 0.0 : std::numeric_limits<double>::infinity();
            return negatif ? -v : v;
        }
        if (erreur != std::errc())
            return 0;
        return valeur;
    }

    QList<uint> car; // code points, so the cursor moves by index
    qsizetype i = 0;
};

} // namespace

std::optional<QList<SegmentTrace>> segments(const QString &texte)
{
    using namespace Segments;
    Lecteur lecteur(texte);
    QList<SegmentTrace> liste;
    PointTrace courant;
    PointTrace depart;
    std::optional<char32_t> commande;
    // Second control point of the last C or S (a flag rather than an optional: g++ 12 warns).
    bool controleConnu = false;
    PointTrace dernierControle;

    for (;;) {
        lecteur.sauterSeparateurs();
        if (lecteur.fini())
            return liste;

        if (const std::optional<char32_t> lettre = lecteur.lettreSuivante()) {
            commande = lettre;
        } else if (!commande || QChar::toUpper(*commande) == U'Z') {
            // Nothing to repeat; and a repeated close reads nothing, so it would never move on.
            return std::nullopt;
        }

        const char32_t nom = QChar::toUpper(*commande);
        const bool relatif = QChar::isLower(*commande);
        const PointTrace origine = relatif ? courant : PointTrace{};
        if (nom != U'C' && nom != U'S')
            controleConnu = false;

        auto point = [&]() -> std::optional<PointTrace> {
            const std::optional<double> x = lecteur.nombre();
            if (!x)
                return std::nullopt;
            const std::optional<double> y = lecteur.nombre();
            if (!y)
                return std::nullopt;
            return PointTrace{origine.x + *x, origine.y + *y};
        };

        switch (nom) {
        case U'M': {
            const auto p = point();
            if (!p)
                return std::nullopt;
            liste.append(Aller{*p});
            courant = depart = *p;
            commande = relatif ? U'l' : U'L'; // further pairs are lines
            break;
        }
        case U'L': {
            const auto p = point();
            if (!p)
                return std::nullopt;
            liste.append(Ligne{*p});
            courant = *p;
            break;
        }
        case U'H': {
            const auto x = lecteur.nombre();
            if (!x)
                return std::nullopt;
            courant.x = origine.x + *x;
            liste.append(Ligne{courant});
            break;
        }
        case U'V': {
            const auto y = lecteur.nombre();
            if (!y)
                return std::nullopt;
            courant.y = origine.y + *y;
            liste.append(Ligne{courant});
            break;
        }
        case U'C': {
            const auto c1 = point();
            const auto c2 = c1 ? point() : std::nullopt;
            const auto fin = c2 ? point() : std::nullopt;
            if (!fin)
                return std::nullopt;
            liste.append(Courbe{*fin, *c1, *c2});
            dernierControle = *c2;
            controleConnu = true;
            courant = *fin;
            break;
        }
        case U'S': {
            const auto c2 = point();
            const auto fin = c2 ? point() : std::nullopt;
            if (!fin)
                return std::nullopt;
            const PointTrace c1 = controleConnu ? PointTrace{2 * courant.x - dernierControle.x,
                                                             2 * courant.y - dernierControle.y}
                                                : courant;
            liste.append(Courbe{*fin, c1, *c2});
            dernierControle = *c2;
            controleConnu = true;
            courant = *fin;
            break;
        }
        case U'A': {
            const auto rx = lecteur.nombre();
            const auto ry = rx ? lecteur.nombre() : std::nullopt;
            const auto rotation = ry ? lecteur.nombre() : std::nullopt;
            const auto grandArc = rotation ? lecteur.drapeau() : std::nullopt;
            const auto balayage = grandArc ? lecteur.drapeau() : std::nullopt;
            const auto fin = balayage ? point() : std::nullopt;
            if (!fin)
                return std::nullopt;
            liste.append(Arc::enCubiques(courant, *fin, *rx, *ry, *rotation, *grandArc, *balayage));
            courant = *fin; // as read, not the last computed curve's end
            break;
        }
        case U'Z':
            liste.append(Fermer{});
            courant = depart;
            break;
        default:
            return std::nullopt; // no quadratic commands, nor any other letter
        }
    }
}

} // namespace TraceSVG
