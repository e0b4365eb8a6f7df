// The cockpit keeps the cells of a terminal itself, fed by libvterm's parser state. What users
// see must be what libvterm's own screen layer would have kept: the same byte streams go
// through both, and every visible cell, the scroll-back and the cursor are compared.
#include "EcranReference.h"

#include "terminals/EcranTerminal.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

struct Retaille {
    int colonnes;
    int lignes;
};
using Etape = std::variant<QByteArray, Retaille>;

QString decrire(const CelluleTerminal &c)
{
    return QStringLiteral("'%1' l%2 %3%4%5%6%7 encre %8 fond %9")
        .arg(c.texte)
        .arg(c.largeur)
        .arg(c.gras ? "G" : "-")
        .arg(c.italique ? "I" : "-")
        .arg(c.souligne ? "S" : "-")
        .arg(c.inverse ? "R" : "-")
        .arg(c.barre ? "B" : "-")
        .arg(c.encreDefaut ? QStringLiteral("défaut") : QString::number(c.encre, 16))
        .arg(c.fondDefaut ? QStringLiteral("défaut") : QString::number(c.fond, 16));
}

// What is drawn: the colour of a cell in the default colour is the theme's, whatever it holds.
bool memeAspect(const CelluleTerminal &a, const CelluleTerminal &b)
{
    return a.texte == b.texte && a.largeur == b.largeur && a.gras == b.gras && a.italique == b.italique &&
           a.souligne == b.souligne && a.inverse == b.inverse && a.barre == b.barre &&
           a.encreDefaut == b.encreDefaut && a.fondDefaut == b.fondDefaut &&
           (a.encreDefaut || a.encre == b.encre) && (a.fondDefaut || a.fond == b.fond);
}

// The first difference, or nothing.
QString difference(const EcranTerminal &grille, const EcranReference &ref)
{
    if (grille.curseur() != ref.curseur())
        return QStringLiteral("curseur %1,%2 au lieu de %3,%4")
            .arg(grille.curseur().ligne)
            .arg(grille.curseur().colonne)
            .arg(ref.curseur().ligne)
            .arg(ref.curseur().colonne);
    if (grille.curseur().visible != ref.curseur().visible)
        return QStringLiteral("visibilité du curseur");
    if (grille.ecranAlterne() != ref.ecranAlterne())
        return QStringLiteral("écran alterné");
    if (grille.lignesHistorique() != ref.lignesHistorique())
        return QStringLiteral("historique de %1 lignes au lieu de %2")
            .arg(grille.lignesHistorique())
            .arg(ref.lignesHistorique());
    const GrilleTerminal g = grille.grille();
    for (int l = -ref.lignesHistorique(); l < g.rows; ++l) {
        const int n = l < 0 ? std::max(ref.largeurHistorique(l), g.cols) : g.cols;
        for (int c = 0; c < n; ++c) {
            const CelluleTerminal a = grille.cellule(l, c), b = ref.cellule(l, c);
            if (!memeAspect(a, b))
                return QStringLiteral("cellule %1,%2 : %3 au lieu de %4").arg(l).arg(c).arg(decrire(a), decrire(b));
        }
    }
    return {};
}

// Text with colours, cursor moves, erasing and scrolling, deterministic for a seed.
QByteArray fouillis(quint32 graine, int morceaux)
{
    const auto hasard = [&graine](quint32 n) {
        graine = graine * 1664525u + 1013904223u;
        return (graine >> 8) % n;
    };
    static const char *mots[] = {"compile ", "Écrit ", "✓ ", "漢字 ", "e\u0301t\u0301e ", "👍", "\t", "\b",
                                 "mot-assez-long-pour-aller-au-bout-de-la-ligne ", "x"};
    QByteArray out;
    for (int i = 0; i < morceaux; ++i) {
        switch (hasard(16)) {
        case 0: out += "\x1b[" + QByteArray::number(30 + hasard(8)) + ";" + QByteArray::number(1 + hasard(9)) + "m"; break;
        case 1: out += "\x1b[0m"; break;
        case 2: out += "\x1b[" + QByteArray::number(1 + hasard(8)) + ";" + QByteArray::number(1 + hasard(22)) + "H"; break;
        case 3: out += "\x1b[" + QByteArray::number(hasard(3)) + "K"; break;
        case 4: out += "\r\n"; break;
        case 5: out += "\x1b[48;5;" + QByteArray::number(hasard(256)) + "m"; break;
        case 6: out += "\x1b[38;2;" + QByteArray::number(hasard(256)) + ";7;9m"; break;
        case 7: out += "\x1b[" + QByteArray::number(1 + hasard(3)) + (hasard(2) ? "L" : "M"); break;
        case 8: out += "\x1b[" + QByteArray::number(1 + hasard(3)) + (hasard(2) ? "@" : "P"); break;
        case 9: out += hasard(2) ? "\x1b[2;6r" : "\x1b[r"; break;
        case 10: out += "\x1b[" + QByteArray::number(1 + hasard(2)) + (hasard(2) ? "S" : "T"); break;
        default: out += mots[hasard(10)]; break;
        }
    }
    return out;
}

struct Cas {
    const char *nom;
    int colonnes;
    int lignes;
    QList<Etape> etapes;
};

const QList<Cas> &cas()
{
    static const QList<Cas> table{
        {"colours and attributes",
         20,
         4,
         {QByteArray("a\x1b[31mb\x1b[1;42mc\x1b[0;3;4;7;9md\x1b[0m\x1b[38;5;200;48;5;17me\x1b[38;2;1;2;3mf"
                     "\x1b[39mg\x1b[49mh\x1b[91;103mi\x1b[22;23;24;27;29mj\x1b[0m")}},
        {"wide and combining glyphs",
         9,
         3,
         {QByteArray("漢字e\u0301a\u0308\u0323👍\r\n12345678漢x\r\n漢字"),
          QByteArray("\x1b[1;1Hz\x1b[1;4Hy\x1b[3;1H\x1b[1P")}},
        {"scroll regions, inserted and deleted lines and characters",
         10,
         6,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\x1b[2;4r\x1b[4;1H\x1b[44m\r\n\r\nA\x1b[2;1H\x1b[L\x1b[3;1H\x1b[2M"),
          QByteArray("\x1b[r\x1b[1;3r\x1b[3;1H\r\n\r\nB\x1b[r\x1b[6;1H\x1b[1;2Habcdef\x1b[1;3H\x1b[2@\x1b[3P"),
          QByteArray("\x1b[3S\x1b[2T\x1b[20S")}},
        {"alternate screen",
         8,
         3,
         {QByteArray("p1\r\np2\r\np3\r\np4\x1b[?1049h\x1b[45malt\r\n\r\n\r\n\r\nbas\x1b[?25l"),
          Retaille{6, 2}, QByteArray("\r\nx"), Retaille{8, 4}, QByteArray("\x1b[?1049l\x1b[?25h"),
          QByteArray("\x1b[?47hb\x1b[?47l")}},
        {"erasing, with and without a background colour",
         12,
         4,
         {QByteArray("abcdefghijkl\r\nmnopqrstuvwx\r\nyz0123456789\r\nABCDEFGHIJKL\x1b[2;4H\x1b[41m\x1b[K"
                     "\x1b[3;5H\x1b[1K\x1b[1;3H\x1b[3X\x1b[4;6H\x1b[1J\x1b[0m"),
          QByteArray("\x1b[4;1H\x1b[1\"qPRO\x1b[0\"q\x1b[4;1H\x1b[?2K\x1b[2J")}},
        {"resizing with scroll-back",
         10,
         4,
         {QByteArray("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n\x1b[42ml6\x1b[0m\r\n漢字漢字漢"), Retaille{6, 2},
          Retaille{12, 6}, Retaille{12, 9}, QByteArray("\x1b[H\x1b[1mgras"), Retaille{3, 9}, Retaille{5, 1},
          Retaille{10, 5}}},
        {"wrapping, tabs and reverse video",
         8,
         3,
         {QByteArray("abcdefghij\tk\x1b[?7lABCDEFGHIJ\x1b[?7h\r\n\x1b[?5hrev\x1b[7mR\x1b[0m\r\n\r\n\r\n"),
          QByteArray("\x1b[?5l")}},
    };
    return table;
}

void appliquer(EcranTerminal &grille, EcranReference &ref, const Etape &e)
{
    if (const auto *octets = std::get_if<QByteArray>(&e)) {
        grille.alimenter(*octets);
        ref.alimenter(*octets);
    } else {
        const Retaille r = std::get<Retaille>(e);
        grille.redimensionner(r.colonnes, r.lignes);
        ref.redimensionner(r.colonnes, r.lignes);
    }
}

} // namespace

TEST(EcranGrille, KeepsTheCellsLibvtermsScreenWouldKeep)
{
    for (const Cas &c : cas()) {
        EcranTerminal grille(c.colonnes, c.lignes);
        EcranReference ref(c.colonnes, c.lignes);
        ref.definirPalette([&] {
            QList<QColor> ansi;
            for (int i = 0; i < 16; ++i)
                ansi.push_back(grille.couleurAnsi(i));
            return ansi;
        }());
        for (qsizetype i = 0; i < c.etapes.size(); ++i) {
            appliquer(grille, ref, c.etapes[i]);
            EXPECT_EQ(difference(grille, ref).toStdString(), "") << c.nom << ", step " << i + 1;
        }
    }
}

// Mixed output in pieces cut anywhere (inside escape sequences and UTF-8 characters), with
// the window resized now and then.
TEST(EcranGrille, MixedOutputCutAnywhereStaysIdentical)
{
    for (const quint32 graine : {1u, 7u, 42u, 2026u}) {
        EcranTerminal grille(24, 8);
        EcranReference ref(24, 8);
        QList<QColor> ansi;
        for (int i = 0; i < 16; ++i)
            ansi.push_back(grille.couleurAnsi(i));
        ref.definirPalette(ansi);
        const QByteArray flot = fouillis(graine, 3000);
        quint32 pas = graine;
        int tour = 0;
        for (qsizetype i = 0; i < flot.size();) {
            pas = pas * 1103515245u + 12345u;
            const qsizetype n = 1 + (pas >> 16) % 97;
            appliquer(grille, ref, flot.mid(i, n));
            i += n;
            if (++tour % 40 == 0)
                appliquer(grille, ref, Retaille{10 + static_cast<int>((pas >> 8) % 30), 2 + static_cast<int>((pas >> 4) % 12)});
            const QString ecart = difference(grille, ref);
            ASSERT_EQ(ecart.toStdString(), "") << "seed " << graine << ", byte " << i;
        }
    }
}
