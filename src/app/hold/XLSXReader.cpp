#include "hold/XLSXReader.h"

#include "hold/BudgetSoute.h"
#include "hold/EntreeZip.h"
#include "hold/ExcelDate.h"
#include "shell/Traduction.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using XLSXReader::XLSXError;
namespace Limites = XLSXReader::Limites;

XLSXError refus(QString phrase) { return {XLSXError::Kind::refused, std::move(phrase)}; }

QString messageZip(zip_error_t *erreur) { return QString::fromUtf8(zip_error_strerror(erreur)); }

struct FermeZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};

// The archive, opened read-only, and what has been inflated from it so far.
struct Archive {
    std::unique_ptr<zip_t, FermeZip> zip;
    qint64 lu = 0;
};

std::expected<Archive, XLSXError> ouvrir(const QString &chemin)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        if (code == ZIP_ER_NOZIP)
            return std::unexpected(XLSXError{XLSXError::Kind::unzipFailed, L("ce n'est pas une archive zip")});
        zip_error_t erreur;
        zip_error_init_with_code(&erreur, code);
        const QString message = messageZip(&erreur);
        zip_error_fini(&erreur);
        return std::unexpected(XLSXError{XLSXError::Kind::unzipFailed, message});
    }
    Archive a{std::unique_ptr<zip_t, FermeZip>(z)};
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n > Limites::entrees)
        return std::unexpected(refus(Lf("Plus de %lld entrées dans l'archive", qint64(Limites::entrees))));
    // Every entry must be a plain file (or a folder): a link would make the reader of an
    // extracted copy read whatever it points at.
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            continue;
        const QString nom = QString::fromUtf8(st.name ? st.name : "");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return std::unexpected(refus(Lf("L'entrée « %@ » est chiffrée", nom)));
        zip_uint8_t systeme = 0;
        zip_uint32_t attributs = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &systeme, &attributs) != 0
            || systeme != ZIP_OPSYS_UNIX)
            continue;
        const mode_t type = mode_t(attributs >> 16) & S_IFMT;
        if (type == S_IFLNK)
            return std::unexpected(refus(Lf("L'entrée « %@ » est un lien symbolique", nom)));
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return std::unexpected(refus(Lf("L'entrée « %@ » n'est pas un fichier ordinaire", nom)));
    }
    return a;
}

// A part opened to be inflated as it is read, or none when the archive has no such entry.
std::expected<std::unique_ptr<EntreeZip>, XLSXError> ouvrirPartie(Archive &a, const QString &nom)
{
    const QByteArray nomZip = nom.toUtf8();
    const zip_int64_t index = zip_name_locate(a.zip.get(), nomZip.constData(), 0);
    if (index < 0)
        return std::unique_ptr<EntreeZip>();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(a.zip.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::unexpected(XLSXError{XLSXError::Kind::unzipFailed, messageZip(zip_get_error(a.zip.get()))});
    if (st.size > zip_uint64_t(Limites::partie))
        return std::unexpected(refus(Lf("La partie « %@ » dépasse 64 Mio une fois décompressée", nom)));
    if (a.lu + qint64(st.size) > Limites::total)
        return std::unexpected(refus(L("Le classeur dépasse 256 Mio une fois décompressé")));
    zip_file_t *f = zip_fopen_index(a.zip.get(), zip_uint64_t(index), 0);
    if (!f)
        return std::unexpected(XLSXError{XLSXError::Kind::unzipFailed,
                                         Lf("%@ : %@", nom, messageZip(zip_get_error(a.zip.get())))});
    return std::make_unique<EntreeZip>(f, qint64(st.size));
}

// Once its XML was read: the rest of the part inflated for its checksum, and counted.
std::optional<XLSXError> fermerPartie(Archive &a, EntreeZip &entree, const QString &nom)
{
    const auto erreur = entree.terminer();
    a.lu += entree.lus();
    if (entree.depasse())
        return refus(Lf("La partie « %@ » dépasse 64 Mio une fois décompressée", nom));
    if (erreur)
        return XLSXError{XLSXError::Kind::unzipFailed, Lf("%@ : %@", nom, *erreur)};
    return std::nullopt;
}

// Names are compared as written ("r:id"), so namespaces are not processed; the reader's own
// bound on entity expansion stays as it is.
void sansEspacesDeNoms(QXmlStreamReader &r) { r.setNamespaceProcessing(false); }

// What was kept of a part whose XML broke off.
void noterInterruption(const QXmlStreamReader &r, const QString &partie, QStringList &notes)
{
    if (r.hasError())
        notes.append(Lf("XML interrompu dans « %@ », ligne %lld", partie, qint64(r.lineNumber())));
}

std::optional<int> entierDecimal(QStringView s)
{
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

std::expected<QStringList, XLSXError> textesPartages(QXmlStreamReader &r, BudgetSoute &budget, QStringList &notes)
{
    static const QString partie = QStringLiteral("xl/sharedStrings.xml");
    QStringList table;
    sansEspacesDeNoms(r);
    bool dansSI = false, dansT = false;
    QString courant;
    while (!r.atEnd()) {
        const auto jeton = r.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            const QStringView nom = r.qualifiedName();
            if (nom == u"si") {
                dansSI = true;
                courant.truncate(0);
            } else if (nom == u"t" && dansSI) {
                dansT = true;
            }
        } else if (jeton == QXmlStreamReader::EndElement) {
            const QStringView nom = r.qualifiedName();
            if (nom == u"t") {
                dansT = false;
            } else if (nom == u"si" && dansSI) {
                if (table.size() >= Limites::textesPartages)
                    return std::unexpected(
                        refus(Lf("Plus de %lld textes partagés", qint64(Limites::textesPartages))));
                // A copy of its own size: the gathering buffer grew by doubling and is reused.
                table.append(courant.isEmpty() ? QString() : QString(courant.constData(), courant.size()));
                if (!budget.garder(qint64(sizeof(QString)) + BudgetSoute::coutTexte(courant.size())))
                    return std::unexpected(refus(BudgetSoute::refusMemoire()));
                courant.truncate(0);
                dansSI = false;
            }
        } else if (jeton == QXmlStreamReader::Characters && dansT) {
            courant.append(r.text());
        }
    }
    noterInterruption(r, partie, notes);
    return table;
}

QMap<QString, QString> relations(QXmlStreamReader &r)
{
    QMap<QString, QString> carte;
    sansEspacesDeNoms(r);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.qualifiedName() != u"Relationship")
            continue;
        const auto a = r.attributes();
        if (!a.hasAttribute(QStringLiteral("Id")) || !a.hasAttribute(QStringLiteral("Target")))
            continue;
        QString cible = a.value(QStringLiteral("Target")).toString();
        if (cible.startsWith(u'/'))
            cible.remove(0, 1);
        carte.insert(a.value(QStringLiteral("Id")).toString(), cible);
    }
    return carte;
}

// Each sheet's name and relationship id, in workbook order.
std::expected<QList<std::pair<QString, QString>>, XLSXError> ordreFeuilles(QXmlStreamReader &r, BudgetSoute &budget)
{
    QList<std::pair<QString, QString>> ordre;
    sansEspacesDeNoms(r);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.qualifiedName() != u"sheet")
            continue;
        const auto a = r.attributes();
        if (!a.hasAttribute(QStringLiteral("name")))
            continue;
        QString id;
        if (a.hasAttribute(QStringLiteral("r:id")))
            id = a.value(QStringLiteral("r:id")).toString();
        else if (a.hasAttribute(QStringLiteral("id")))
            id = a.value(QStringLiteral("id")).toString();
        ordre.append({a.value(QStringLiteral("name")).toString(), id});
        if (!budget.garder(BudgetSoute::coutLigne(2) + BudgetSoute::coutTexte(ordre.last().first.size() + id.size())))
            return std::unexpected(refus(BudgetSoute::refusMemoire()));
    }
    return ordre;
}

// The part a sheet's target names, or none when the target would leave the archive's xl folder
// or is empty.
std::optional<QString> partieFeuille(QString cible)
{
    if (cible.isEmpty())
        return std::nullopt;
    cible.replace(u'\\', u'/');
    if (cible.startsWith(u'/'))
        return std::nullopt;
    const QStringList morceaux = cible.split(u'/', Qt::SkipEmptyParts);
    if (morceaux.contains(QStringLiteral("..")))
        return std::nullopt;
    return cible.startsWith(QStringLiteral("xl/")) ? cible : QStringLiteral("xl/") + cible;
}

struct CelluleBrute {
    int col = 0;
    QString valeur;
    bool partagee = false; // the shared-string table holds its text
};

QSet<int> stylesDeDate(QXmlStreamReader &r);

// A row as long as its last cell, each cell at its column; later cells replace earlier ones.
QStringList ligneRangee(const QList<CelluleBrute> &brute)
{
    int largeur = 0;
    for (const CelluleBrute &c : brute)
        largeur = std::max(largeur, c.col + 1);
    QStringList cellules(largeur);
    for (const CelluleBrute &c : brute)
        cellules[c.col] = c.valeur;
    return cellules;
}

std::expected<QList<QStringList>, XLSXError> lignesFeuille(QXmlStreamReader &r, const QString &nomFeuille,
                                                           const QString &partie, const QStringList &partages,
                                                           const QSet<int> &stylesDate, BudgetSoute &budget,
                                                           QStringList &notes)
{
    QList<QStringList> lignes;
    QList<CelluleBrute> ligne;
    bool dansLigne = false;
    int colonne = 0;
    bool celluleValide = false, dansCellule = false, dansV = false, dansT = false;
    QString type, texte;
    int style = -1;
    int largeur = 0;
    qint64 numeroLigne = 0, derniereLigneRemplie = 0;
    sansEspacesDeNoms(r);

    const auto tropGrande = [&](qint64 lignesEnTout, qint64 colonnes) {
        return BudgetSoute::rectangleTropGrand(lignesEnTout, colonnes);
    };
    const auto refusTaille = [&] { return refus(BudgetSoute::refusCellules(nomFeuille)); };
    // A shared string is kept once, in its table; any other value is a text of its own.
    // Each cell counts as it comes, its text unless the shared-string table holds it: a row
    // that never ends still adds up.
    const auto poser = [&](QString valeur, bool partagee) {
        if (!celluleValide)
            return;
        if (!partagee && !valeur.isEmpty())
            valeur = QString(valeur.constData(), valeur.size());
        budget.garder(qint64(sizeof(QString)) + (partagee ? 0 : BudgetSoute::coutTexte(valeur.size())));
        ligne.append({colonne, std::move(valeur), partagee});
        largeur = std::max(largeur, colonne + 1);
        derniereLigneRemplie = numeroLigne;
    };
    // Laid out, the row holds a handle for each column up to its last cell instead.
    const auto rangerLigne = [&]() -> std::optional<XLSXError> {
        QStringList rangee = ligneRangee(ligne);
        budget.garder(BudgetSoute::coutLigne(rangee.size()) - qint64(ligne.size()) * qint64(sizeof(QString)));
        ligne.clear();
        lignes.append(std::move(rangee));
        if (budget.depasse())
            return refus(BudgetSoute::refusMemoire());
        return std::nullopt;
    };

    while (!r.atEnd()) {
        const auto jeton = r.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            const QStringView nom = r.qualifiedName();
            const auto a = r.attributes();
            if (nom == u"row") {
                dansLigne = true;
                ligne.clear();
                const auto n = entierDecimal(a.value(QStringLiteral("r")));
                numeroLigne = n ? std::max<qint64>(*n, numeroLigne + 1) : numeroLigne + 1;
            } else if (nom == u"c") {
                dansCellule = true;
                const auto col = XLSXReader::colIndex(a.value(QStringLiteral("r")));
                celluleValide = col.has_value();
                colonne = col.value_or(0);
                type = a.value(QStringLiteral("t")).toString();
                style = entierDecimal(a.value(QStringLiteral("s"))).value_or(-1);
                texte.truncate(0);
            } else if (nom == u"v" && dansCellule) {
                dansV = true;
                texte.truncate(0);
            } else if (nom == u"t" && dansCellule && type == u"inlineStr") {
                dansT = true;
            }
        } else if (jeton == QXmlStreamReader::EndElement) {
            const QStringView nom = r.qualifiedName();
            if (nom == u"v" && dansV) {
                dansV = false;
                const int indice = type == u"s" ? entierDecimal(texte).value_or(-1) : -1;
                bool estNombre = false;
                const double serie = texte.toDouble(&estNombre);
                if (indice >= 0 && indice < partages.size())
                    poser(partages.at(indice), true);
                else if ((type.isEmpty() || type == u"n") && style >= 0 && stylesDate.contains(style) && estNombre
                         && std::isfinite(serie))
                    poser(ExcelDate::iso(serie), false);
                else
                    poser(texte, false);
            } else if (nom == u"t") {
                dansT = false;
            } else if (nom == u"c" && dansCellule) {
                if (type == u"inlineStr")
                    poser(texte, false);
                dansCellule = false;
                celluleValide = false;
            } else if (nom == u"row" && dansLigne) {
                dansLigne = false;
                if (const auto e = rangerLigne())
                    return std::unexpected(*e);
                if (tropGrande(std::max<qint64>(lignes.size(), derniereLigneRemplie), largeur))
                    return std::unexpected(refusTaille());
            }
        } else if (jeton == QXmlStreamReader::Characters && (dansV || dansT)) {
            texte.append(r.text());
        }
        // Cells of a row that never ends count against the rectangle and the budget as they come.
        if (dansLigne && tropGrande(std::max<qint64>(lignes.size() + 1, derniereLigneRemplie), ligne.size()))
            return std::unexpected(refusTaille());
        if (budget.depasse())
            return std::unexpected(refus(BudgetSoute::refusMemoire()));
    }
    noterInterruption(r, partie, notes);
    if (dansLigne)
        if (const auto e = rangerLigne())
            return std::unexpected(*e);
    // Even a sheet without rows spans the cells its references name.
    if (tropGrande(std::max<qint64>(lignes.size(), derniereLigneRemplie), largeur))
        return std::unexpected(refusTaille());
    return lignes;
}

} // namespace

namespace XLSXReader {

QString XLSXError::description() const
{
    switch (kind) {
    case Kind::unzipFailed: return Lf("Décompression impossible : %@", message);
    case Kind::notXLSX: return L("Ce n'est pas un fichier .xlsx valide");
    case Kind::refused: return message;
    }
    return message;
}

QList<Sheet> Workbook::nonEmptySheets() const
{
    QList<Sheet> pleines;
    for (const Sheet &s : sheets) {
        const bool remplie = std::any_of(s.rows.begin(), s.rows.end(), [](const QStringList &l) {
            return std::any_of(l.begin(), l.end(), [](const QString &c) { return !c.isEmpty(); });
        });
        if (remplie)
            pleines.append(s);
    }
    return pleines;
}

bool isDateNumFmt(int id, const std::optional<QString> &customCode)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (!customCode)
        return false;
    const QString code = customCode->toLower();
    QString hors;
    bool crochet = false;
    for (const QChar c : code) {
        if (crochet) {
            crochet = c != u']';
            continue;
        }
        if (c == u'[')
            crochet = true;
        else
            hors.append(c);
    }
    return hors.contains(u'y') || hors.contains(u'd');
}

QSet<int> parseDateStyles(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    return stylesDeDate(r);
}

} // namespace XLSXReader

namespace {

QSet<int> stylesDeDate(QXmlStreamReader &r)
{
    QHash<int, QString> formats;
    QList<int> xfs;
    bool dansCellXfs = false;
    sansEspacesDeNoms(r);
    while (!r.atEnd()) {
        const auto jeton = r.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            const QStringView nom = r.qualifiedName();
            const auto a = r.attributes();
            if (nom == u"numFmt") {
                if (const auto id = entierDecimal(a.value(QStringLiteral("numFmtId"))))
                    formats.insert(*id, a.value(QStringLiteral("formatCode")).toString());
            } else if (nom == u"cellXfs") {
                dansCellXfs = true;
            } else if (nom == u"xf" && dansCellXfs) {
                xfs.append(entierDecimal(a.value(QStringLiteral("numFmtId"))).value_or(0));
            }
        } else if (jeton == QXmlStreamReader::EndElement && r.qualifiedName() == u"cellXfs") {
            dansCellXfs = false;
        }
    }
    QSet<int> dates;
    for (int i = 0; i < xfs.size(); ++i) {
        const int id = xfs.at(i);
        const auto code = formats.contains(id) ? std::optional(formats.value(id)) : std::nullopt;
        if (XLSXReader::isDateNumFmt(id, code))
            dates.insert(i);
    }
    return dates;
}

} // namespace

namespace XLSXReader {

std::optional<int> colIndex(QStringView reference)
{
    qint64 n = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        n = n * 26 + (c.unicode() - u'A' + 1);
        if (n > Limites::colonnes)
            return std::nullopt;
    }
    return int(std::max<qint64>(n - 1, 0));
}

std::expected<Workbook, XLSXError> read(const QString &chemin)
{
    const QFileInfo info(chemin);
    Workbook classeur;
    classeur.fileURL = chemin;
    classeur.sizeBytes = info.exists() ? info.size() : 0;
    if (info.exists() && info.lastModified().isValid())
        classeur.modified = info.lastModified().toUTC();
    if (classeur.sizeBytes > Limites::fichier)
        return std::unexpected(refus(L("Fichier de plus de 256 Mio")));

    auto archive = ouvrir(chemin);
    if (!archive)
        return std::unexpected(archive.error());
    Archive &a = *archive;

    BudgetSoute budget;
    // Each part is read by events straight from the inflating entry, then closed.
    const auto lirePartie = [&a](const QString &nom, const auto &lecture) -> std::expected<bool, XLSXError> {
        auto entree = ouvrirPartie(a, nom);
        if (!entree)
            return std::unexpected(entree.error());
        if (!*entree)
            return false;
        QXmlStreamReader r(entree->get());
        if (auto e = lecture(r))
            return std::unexpected(*e);
        if (auto e = fermerPartie(a, **entree, nom))
            return std::unexpected(*e);
        return true;
    };

    QList<std::pair<QString, QString>> ordre;
    const auto classeurXML = lirePartie(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader &r) -> std::optional<XLSXError> {
        auto o = ordreFeuilles(r, budget);
        if (!o)
            return o.error();
        ordre = std::move(*o);
        return std::nullopt;
    });
    if (!classeurXML)
        return std::unexpected(classeurXML.error());
    if (!*classeurXML)
        return std::unexpected(XLSXError{XLSXError::Kind::notXLSX, {}});

    QStringList partages;
    if (const auto lu = lirePartie(QStringLiteral("xl/sharedStrings.xml"), [&](QXmlStreamReader &r) -> std::optional<XLSXError> {
            auto table = textesPartages(r, budget, classeur.lecturePartielle);
            if (!table)
                return table.error();
            partages = std::move(*table);
            return std::nullopt;
        });
        !lu)
        return std::unexpected(lu.error());
    QSet<int> stylesDate;
    if (const auto lu = lirePartie(QStringLiteral("xl/styles.xml"), [&](QXmlStreamReader &r) -> std::optional<XLSXError> {
            stylesDate = stylesDeDate(r);
            return std::nullopt;
        });
        !lu)
        return std::unexpected(lu.error());
    QMap<QString, QString> rels;
    if (const auto lu = lirePartie(QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader &r) -> std::optional<XLSXError> {
            rels = relations(r);
            return std::nullopt;
        });
        !lu)
        return std::unexpected(lu.error());

    for (const auto &[nom, id] : ordre) {
        const auto lieu = partieFeuille(rels.value(id));
        if (!lieu)
            continue;
        QList<QStringList> lignes;
        const auto lu = lirePartie(*lieu, [&](QXmlStreamReader &r) -> std::optional<XLSXError> {
            auto l = lignesFeuille(r, nom, *lieu, partages, stylesDate, budget, classeur.lecturePartielle);
            if (!l)
                return l.error();
            lignes = std::move(*l);
            return std::nullopt;
        });
        if (!lu)
            return std::unexpected(lu.error());
        if (*lu)
            classeur.sheets.append(Sheet{QUuid::createUuid(), nom, std::move(lignes)});
    }
    classeur.octetsGardes = budget.octets();
    return classeur;
}

} // namespace XLSXReader
