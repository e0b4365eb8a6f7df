#include "hold/CargoLookup.h"

#include "hold/CargoTable.h"
#include "intents/Resolve.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace CargoLookup {

namespace {

QString plier(const QString &texte)
{
    return Pliage::plier(texte);
}

QString rogner(const QString &texte)
{
    return Pliage::rognerEspaces(texte);
}

QStringList mots(const QString &texte)
{
    return texte.split(u' ', Qt::SkipEmptyParts);
}

// The earliest phrase found in `n`, the longest among those at that place; the text after it.
std::optional<QString> apresPhrase(const QString &n, const QStringList &phrases)
{
    qsizetype meilleure = -1;
    qsizetype longueur = 0;
    for (const QString &p : phrases) {
        const qsizetype i = n.indexOf(p);
        if (i < 0)
            continue;
        if (meilleure < 0 || i < meilleure || (i == meilleure && p.size() > longueur)) {
            meilleure = i;
            longueur = p.size();
        }
    }
    if (meilleure < 0)
        return std::nullopt;
    return rogner(n.mid(meilleure + longueur));
}

std::optional<int> seule(const ColumnMatch &m)
{
    if (const auto *un = std::get_if<ColumnMatchOne>(&m))
        return un->colonne;
    return std::nullopt;
}

bool ambigue(const ColumnMatch &m)
{
    return std::holds_alternative<ColumnMatchMany>(m);
}

// The cell of a body row, if the row reaches that column.
const QString *cellule(const CargoTable &table, int rang, int colonne)
{
    if (rang < 0 || rang >= table.lignes.size() || colonne < 0 || colonne >= table.lignes[rang].size())
        return nullptr;
    return &table.lignes[rang][colonne];
}

// Whether the cell's digits, leading zeros dropped, spell `voulu` (a number written without
// them), so that a reference typed « 0042 » and a cell « CMD-0042 » meet. Every row of a large
// table goes through here: the cell is walked once and nothing is copied.
bool memeNumero(QStringView cellule, QStringView voulu)
{
    qsizetype lus = 0;
    bool zeros = false;
    bool enTete = true; // still among the leading zeros
    for (const QChar c : cellule) {
        if (!c.isNumber())
            continue;
        if (enTete && c == u'0') {
            zeros = true;
            continue;
        }
        enTete = false;
        if (lus == voulu.size() || voulu[lus] != c)
            return false;
        ++lus;
    }
    if (enTete) // nothing but zeros, or no digit at all
        return zeros ? voulu == u"0" : voulu.isEmpty();
    return lus == voulu.size();
}

bool motsVoisins(const QString &voulu, const QString &mot)
{
    if (voulu == mot)
        return true;
    const qsizetype court = std::min(voulu.size(), mot.size());
    if (court < 4)
        return false;
    return Resolve::editDistance(voulu, mot, court == 4 ? 1 : 2);
}

CargoLineResult hit(const CargoTable &t, QList<int> rows, QString answer)
{
    return {CargoLineResult::Hit{{t, std::move(rows), std::move(answer)}}};
}

CargoLineResult miss(QString message)
{
    return {CargoLineResult::Miss{std::move(message)}};
}

CargoLineResult needColumn(QString message)
{
    return {CargoLineResult::NeedColumn{std::move(message)}};
}

// The tables in order, each on its column of the family: the rows whose cell `garde` keeps,
// and the answer `repondre` makes of them. None when no table answered; `doute` then says
// whether some table had that column in doubt.
std::optional<CargoLineResult>
parTables(const QList<CargoTable> &tables, ColumnFamily famille, bool &doute,
          const std::function<bool(const QString &)> &garde,
          const std::function<CargoLineResult(const CargoTable &, int, const QList<int> &)> &repondre)
{
    for (const CargoTable &t : tables) {
        const ColumnMatch m = resolveColumn(famille, t);
        doute = doute || ambigue(m);
        const auto c = seule(m);
        if (!c)
            continue;
        QList<int> rows;
        for (int r = 0; r < t.lignes.size(); ++r)
            if (const QString *v = cellule(t, r, *c); v && garde(*v))
                rows.append(r);
        if (!rows.isEmpty())
            return repondre(t, *c, rows);
    }
    return std::nullopt;
}

CargoLineResult parReference(qint64 numero, const QList<CargoTable> &tables)
{
    const QString voulu = QString::number(numero);
    bool doute = false;
    const auto r = parTables(
        tables, ColumnFamily::reference, doute, [&](const QString &v) { return memeNumero(v, voulu); },
        [&](const CargoTable &t, int c, const QList<int> &rows) {
            return hit(t, rows,
                       Lf(QStringLiteral("Commande %lld — %@"), numero, salient(t, rows.first(), c)));
        });
    if (r)
        return *r;
    if (doute)
        return needColumn(L(QStringLiteral("Plusieurs colonnes de référence dans la soute — laquelle ?")));
    return miss(Lf(QStringLiteral("Aucune référence %lld dans la soute"), numero));
}

CargoLineResult parPersonne(const QString &nom, const QList<CargoTable> &tables)
{
    QStringList voulus;
    for (const QString &t : tokens(nom))
        if (Graphemes::compter(t) > 2)
            voulus.append(t);
    if (voulus.isEmpty())
        return miss(L(QStringLiteral("Nom trop court pour chercher dans la soute")));
    const auto nommee = [&](const QString &v) {
        const QStringList motsCellule = tokens(v);
        return std::all_of(voulus.cbegin(), voulus.cend(), [&](const QString &w) {
            return std::any_of(motsCellule.cbegin(), motsCellule.cend(),
                               [&](const QString &mot) { return motsVoisins(w, mot); });
        });
    };
    bool doute = false;
    const auto r = parTables(
        tables, ColumnFamily::client, doute, nommee,
        [&](const CargoTable &t, int c, const QList<int> &rows) -> CargoLineResult {
            QSet<QString> noms;
            for (int rang : rows)
                noms.insert(plier(t.lignes[rang][c]));
            const QString premier = t.lignes[rows.first()][c];
            if (noms.size() > 1)
                return {CargoLineResult::Disambiguate{
                    {t, rows,
                     Lf(QStringLiteral("%lld résultats pour « %@ » — précisez"), qint64(noms.size()), nom)}}};
            if (rows.size() == 1)
                return hit(t, rows, Lf(QStringLiteral("%@ — %@"), premier, salient(t, rows.first(), c)));
            return hit(t, rows, Lf(QStringLiteral("%@ — %lld lignes"), premier, qint64(rows.size())));
        });
    if (r)
        return *r;
    if (doute)
        return needColumn(L(QStringLiteral("Plusieurs colonnes ~client dans la soute — laquelle ?")));
    return miss(Lf(QStringLiteral("Aucun « %@ » dans la soute"), nom));
}

CargoLineResult parProduit(const QString &produit, const QList<CargoTable> &tables)
{
    const QString aiguille = plier(produit);
    bool doute = false;
    const auto r = parTables(
        tables, ColumnFamily::produit, doute,
        [&](const QString &v) {
            const QString plie = plier(v);
            return !plie.isEmpty() && plie.contains(aiguille);
        },
        [&](const CargoTable &t, int c, const QList<int> &rows) {
            // The price is what was asked: an unclear price column ends the search here.
            if (ambigue(resolveColumn(ColumnFamily::montant, t)))
                return needColumn(
                    L(QStringLiteral("Plusieurs colonnes ~prix dans ce classeur — laquelle ?")));
            return hit(t, rows,
                       Lf(QStringLiteral("%@ — %@"), t.lignes[rows.first()][c], salient(t, rows.first(), c)));
        });
    if (r)
        return *r;
    if (doute)
        return needColumn(L(QStringLiteral("Plusieurs colonnes ~produit dans la soute — laquelle ?")));
    return miss(Lf(QStringLiteral("Aucun produit « %@ » dans la soute"), produit));
}

} // namespace

QStringList sample(const CargoTable &table, int colonne)
{
    QStringList valeurs;
    for (const QStringList &ligne : table.lignes) {
        if (colonne < 0 || colonne >= ligne.size())
            continue;
        const QString v = rogner(ligne[colonne]);
        if (v.isEmpty())
            continue;
        valeurs.append(v);
        if (valeurs.size() == 12)
            break;
    }
    return valeurs;
}

ColumnMatch resolveColumn(ColumnFamily famille, const CargoTable &table)
{
    struct Candidat {
        int colonne;
        double score;
    };
    QList<Candidat> candidats;
    for (int i = 0; i < table.colonnes.size(); ++i) {
        const QString entete = plier(table.colonnes[i]);
        const QStringList &motsFamille = headerWords(famille);
        if (std::any_of(motsFamille.cbegin(), motsFamille.cend(),
                        [&](const QString &m) { return entete.contains(m); }))
            candidats.append({i, 2 + shapeScore(famille, sample(table, i))});
    }
    if (candidats.isEmpty())
        return ColumnMatchNone{};
    if (candidats.size() == 1)
        return ColumnMatchOne{candidats.first().colonne};
    const double meilleur =
        std::max_element(candidats.cbegin(), candidats.cend(), [](const Candidat &a, const Candidat &b) {
            return a.score < b.score;
        })->score;
    QList<int> restants;
    for (const Candidat &c : candidats)
        if (meilleur - c.score < 0.15)
            restants.append(c.colonne);
    if (restants.size() == 1)
        return ColumnMatchOne{restants.first()};
    return ColumnMatchMany{restants};
}

std::optional<CargoLineQuery> classify(const QString &requete)
{
    return classifyPlie(plier(requete));
}

std::optional<CargoLineQuery> classifyPlie(const QString &plie)
{
    const QString n = normPlie(plie);
    static const QStringList motsReference{"commande", "order",     "facture",
                                           "invoice",  "reference", "bon de commande"};
    if (std::any_of(motsReference.cbegin(), motsReference.cend(),
                    [&](const QString &m) { return n.contains(m); }))
        if (const auto numero = Resolve::standaloneNumber(n))
            return CargoLineQuery{CargoLineQuery::Reference{*numero}, std::nullopt};

    static const QStringList personnes{"qu a paye",      "qu a commande",     "qu a achete",  "qu a depense",
                                       "combien a paye", "combien a depense", "what did",     "how much did",
                                       "la commande de", "les commandes de",  "commande de",  "commandes de",
                                       "les achats de",  "achats de",         "commande par", "paye par",
                                       "paid by",        "ordered by"};
    if (const auto reste = apresPhrase(n, personnes)) {
        const QString nom = stripTrailingVerbs(articles(*reste));
        if (Graphemes::compter(nom) > 2)
            return CargoLineQuery{CargoLineQuery::Person{nom}, ColumnFamily::client};
    }

    static const QStringList produits{"prix de",      "prix du",  "prix des",  "prix d",        "price of",
                                      "tarif de",     "tarif du", "tarif des", "combien coute", "how much is",
                                      "how much are", "cout de",  "cout du"};
    if (const auto reste = apresPhrase(n, produits)) {
        const QString mots = articles(*reste);
        if (Graphemes::compter(mots) > 1)
            return CargoLineQuery{CargoLineQuery::Product{mots}, ColumnFamily::montant};
    }
    return std::nullopt;
}

CargoLineResult resolve(const CargoLineQuery &query, const QList<CargoFile> &fichiers)
{
    QList<CargoTable> tables;
    for (const CargoFile &f : fichiers)
        tables.append(f.tables);
    if (tables.isEmpty())
        return miss(L(QStringLiteral("Soute vide — aucun classeur à consulter")));
    if (const auto *r = std::get_if<CargoLineQuery::Reference>(&query.kind))
        return parReference(r->numero, tables);
    if (const auto *p = std::get_if<CargoLineQuery::Person>(&query.kind))
        return parPersonne(p->nom, tables);
    return parProduit(std::get<CargoLineQuery::Product>(query.kind).mots, tables);
}

QString norm(const QString &texte)
{
    return normPlie(plier(texte));
}

QString normPlie(QString t)
{
    for (QChar &c : t)
        if (c == u'\'' || c == QChar(0x2019) || c == u'`')
            c = u' ';
    return mots(t).join(u' ');
}

QStringList tokens(const QString &texte)
{
    const QString t = plier(texte);
    QStringList liste;
    QString courant;
    // By code point: a letter outside the basic plane is one letter, not two surrogates.
    for (const char32_t c : t.toUcs4()) {
        if (QChar::isLetter(c)) {
            courant.append(QString::fromUcs4(&c, 1));
        } else if (!courant.isEmpty()) {
            liste.append(courant);
            courant.clear();
        }
    }
    if (!courant.isEmpty())
        liste.append(courant);
    return liste;
}

QString articles(const QString &texte)
{
    static const QSet<QString> ensemble{"le",  "la", "les", "l",   "un",  "une", "des",
                                        "du",  "de", "d",   "the", "a",   "an",  "my",
                                        "mon", "ma", "mes", "his", "her", "sa",  "son"};
    QStringList l = mots(texte);
    while (!l.isEmpty() && ensemble.contains(l.first()))
        l.removeFirst();
    while (!l.isEmpty() && ensemble.contains(l.last()))
        l.removeLast();
    return l.join(u' ');
}

QString stripTrailingVerbs(const QString &texte)
{
    static const QSet<QString> verbes{"pay",     "paid",     "pays",   "order",   "orders",
                                      "ordered", "buy",      "bought", "spend",   "spent",
                                      "paye",    "commande", "achete", "depense", "regle"};
    QStringList l = mots(texte);
    while (!l.isEmpty() && verbes.contains(l.last()))
        l.removeLast();
    return l.join(u' ');
}

QString digits(const QString &texte)
{
    QString chiffres;
    for (const char32_t c : texte.toUcs4())
        if (QChar::isNumber(c))
            chiffres.append(QString::fromUcs4(&c, 1));
    return chiffres;
}

QString salient(const CargoTable &table, int rang, int excluant)
{
    if (rang < 0 || rang >= table.lignes.size())
        return {};
    QStringList gardees;
    for (ColumnFamily f : {ColumnFamily::montant, ColumnFamily::statut, ColumnFamily::date}) {
        const auto k = seule(resolveColumn(f, table));
        if (!k || *k == excluant)
            continue;
        if (const QString *v = cellule(table, rang, *k); v && !rogner(*v).isEmpty())
            gardees.append(rogner(*v));
    }
    if (!gardees.isEmpty())
        return gardees.join(QStringLiteral(", "));
    for (const QString &v : table.lignes[rang])
        if (!v.isEmpty())
            return v;
    return {};
}

} // namespace CargoLookup
