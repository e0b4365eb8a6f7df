#include "transcripts/ApprobationTUI.h"

#include "shell/Traduction.h"
#include "terminals/DecorEcran.h"
#include "terminals/LectureEcran.h"

#include <QSet>

namespace ApprobationTUI {

namespace {

const QStringList indices{QStringLiteral("to select"), QStringLiteral("to navigate"), QStringLiteral("to cancel"),
                          QStringLiteral("to confirm")};

bool estBlanc(QChar c) { return c == u' ' || c == u'\t'; }

QString rogner(const QString &texte, const auto &aEnlever)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && aEnlever(texte.at(debut)))
        ++debut;
    while (fin > debut && aEnlever(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

QString rognerBlancs(const QString &texte) { return rogner(texte, estBlanc); }

// Tools draw their prompts in boxes: a border is no part of a label or of the question.
QString rognerCadre(const QString &texte)
{
    return rogner(texte, [](QChar c) { return estBlanc(c) || DecorEcran::estCadre(c); });
}

// "❯", "›" and ">" mark the highlighted choice; gemini draws "●".
bool marqueCurseur(QChar c)
{
    return c == QChar(0x276F) || c == QChar(0x203A) || c == u'>' || c == QChar(0x25CF);
}

// A numbered line's label and check box, from the text after its number.
struct Libelle {
    QString texte;
    std::optional<bool> coche;
};

Libelle libelle(const QString &apresNumero)
{
    QString texte = rognerBlancs(apresNumero);
    std::optional<bool> coche;
    if (texte.startsWith(u'[')) {
        const qsizetype ferme = texte.indexOf(u']');
        if (ferme >= 0) {
            const QString boite = texte.left(ferme + 1);
            coche = std::any_of(boite.begin(), boite.end(),
                                [](QChar c) { return c != u'[' && c != u']' && !estBlanc(c); });
            texte = rognerBlancs(texte.mid(ferme + 1));
        }
    }
    return {texte, coche};
}

// The lines of the prompt's own list: the last run numbered 1, 2, 3… with the digits the user
// types. Versions in a banner ("v2.1.358") and other lists above the prompt are not choices,
// and a button must type the digit the tool shows beside its label.
QSet<qsizetype> derniereSuite(const QStringList &lignes)
{
    QSet<qsizetype> suite;
    QChar attendu;
    bool ouverte = false;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const std::optional<QChar> n = puce(lignes.at(i));
        if (!n || libelle(lignes.at(i).mid(lignes.at(i).indexOf(*n) + 2)).texte.isEmpty())
            continue;
        if (*n == u'1') {
            suite = {i};
            attendu = u'2';
            ouverte = true;
        } else if (ouverte && *n == attendu) {
            suite.insert(i);
            attendu = attendu == u'9' ? QChar() : QChar(attendu.unicode() + 1);
            ouverte = !attendu.isNull();
        } else {
            ouverte = false;
        }
    }
    return suite;
}

// The tab row's labels: pieces of fewer than three words between its marks.
QSet<QString> etiquettesOnglets(const QStringList &lignes)
{
    static const QString marques = QStringLiteral("✔☒☐←→");
    QSet<QString> etiquettes;
    for (const QString &ligne : lignes) {
        if (!ligne.contains(u'←') && !ligne.contains(u'→'))
            continue;
        QString morceau;
        const auto garder = [&] {
            const QString m = rognerBlancs(morceau);
            if (!m.isEmpty() && m.split(u' ', Qt::SkipEmptyParts).size() < 3)
                etiquettes.insert(m);
            morceau.clear();
        };
        for (const QChar c : ligne) {
            if (marques.contains(c))
                garder();
            else
                morceau += c;
        }
        garder();
    }
    return etiquettes;
}

} // namespace

std::optional<QChar> puce(const QString &ligne)
{
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        if (!ligne.at(i).isNumber())
            continue;
        if (i + 1 < ligne.size() && ligne.at(i + 1) == u'.')
            return ligne.at(i);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Demande> lire(const QString &ecran, const QString &cli)
{
    const QString bas = LectureEcran::bas(ecran, 4);
    const bool indice = std::any_of(indices.begin(), indices.end(), [&](const QString &i) { return bas.contains(i); });
    if (!indice && LectureEcran::classer(ecran, cli, 14) != EtatEcran::feuVert)
        return std::nullopt;

    QStringList brutes;
    for (const QString &brute : ecran.split(u'\n')) {
        const QString l = rognerBlancs(brute);
        if (!l.isEmpty())
            brutes.push_back(l);
    }
    // The tool's banner, tips and footer are never the prompt.
    QStringList lignes;
    for (const QString &brute : DecorEcran::sansDecor(brutes, cli)) {
        const QString l = rognerCadre(brute);
        if (!l.isEmpty())
            lignes.push_back(l);
    }
    if (lignes.size() > 18)
        lignes = lignes.mid(lignes.size() - 18);
    const QSet<QString> etiquettes = etiquettesOnglets(lignes);
    const QSet<qsizetype> suite = derniereSuite(lignes);
    if (suite.isEmpty())
        return std::nullopt;
    const qsizetype premiere = *std::min_element(suite.begin(), suite.end());

    Demande d;
    int rang = 0;
    int enregistres = 0;
    for (qsizetype i = premiere; i < lignes.size(); ++i) {
        const QString &ligne = lignes.at(i);
        const bool curseur = marqueCurseur(ligne.at(0));
        if (const std::optional<QChar> n = puce(ligne)) {
            if (!suite.contains(i) || enregistres >= 9)
                continue;
            const Libelle l = libelle(ligne.mid(ligne.indexOf(*n) + 2));
            if (curseur)
                d.curseur = rang;
            d.choix.push_back(Choix{QString(*n), l.texte, l.coche, rang, false});
            ++enregistres;
            ++rang;
            continue;
        }
        const QString texte = rogner(ligne, [](QChar c) { return marqueCurseur(c) || c == u' '; });
        if (etiquettes.contains(texte)) {
            if (curseur)
                d.curseur = rang;
            d.actions.push_back(Choix{QString(), texte, std::nullopt, rang, true});
            ++enregistres;
            ++rang;
        }
    }
    d.question = lignes.mid(0, premiere).mid(std::max<qsizetype>(0, premiere - 4)).join(u'\n');
    if (d.question.isEmpty())
        d.question = L(QStringLiteral("Une décision vous attend"));
    d.confirme = ecran.toLower().contains(QStringLiteral("press enter to confirm"));
    d.navigue = bas.contains(QStringLiteral("to navigate"));
    return d;
}

} // namespace ApprobationTUI

namespace ReponseApprobation {

Reponse pour(const ApprobationTUI::Demande &demande, const ApprobationTUI::Choix &clique)
{
    const bool cases = std::any_of(demande.choix.begin(), demande.choix.end(),
                                   [](const ApprobationTUI::Choix &c) { return c.coche.has_value(); });
    Reponse r;
    r.cacher = !cases || clique.estAction;
    if (!demande.navigue && !cases) {
        r.touches = {clique.touche};
        r.entreeApres = demande.confirme;
        return r;
    }
    const int d = clique.rang - demande.curseur.value_or(0);
    for (int i = 0; i < std::abs(d); ++i)
        r.touches.push_back(d > 0 ? basFleche : hautFleche);
    r.entreeApres = true;
    return r;
}

} // namespace ReponseApprobation
