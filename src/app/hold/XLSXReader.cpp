#include "hold/XLSXReader.h"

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

// A part inflated in memory, or none when the archive has no such entry.
std::expected<std::optional<QByteArray>, XLSXError> lirePartie(Archive &a, const QString &nom)
{
    const QByteArray nomZip = nom.toUtf8();
    const zip_int64_t index = zip_name_locate(a.zip.get(), nomZip.constData(), 0);
    if (index < 0)
        return std::optional<QByteArray>();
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
    QByteArray octets(qsizetype(st.size), Qt::Uninitialized);
    qint64 recu = 0;
    bool erreur = false;
    while (recu < octets.size()) {
        const zip_int64_t n = zip_fread(f, octets.data() + recu, zip_uint64_t(octets.size() - recu));
        if (n < 0) {
            erreur = true;
            break;
        }
        if (n == 0)
            break;
        recu += n;
    }
    // The checksum is verified once the whole entry has been read.
    char reste = 0;
    if (!erreur && zip_fread(f, &reste, 1) < 0)
        erreur = true;
    const QString message = erreur ? messageZip(zip_file_get_error(f)) : QString();
    zip_fclose(f);
    if (erreur)
        return std::unexpected(XLSXError{XLSXError::Kind::unzipFailed, Lf("%@ : %@", nom, message)});
    octets.truncate(recu);
    a.lu += recu;
    return std::optional<QByteArray>(std::move(octets));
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

std::expected<QStringList, XLSXError> textesPartages(const QByteArray &xml, QStringList &notes)
{
    static const QString partie = QStringLiteral("xl/sharedStrings.xml");
    QStringList table;
    QXmlStreamReader r(xml);
    sansEspacesDeNoms(r);
    bool dansSI = false, dansT = false;
    QString courant;
    while (!r.atEnd()) {
        const auto jeton = r.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            const QStringView nom = r.qualifiedName();
            if (nom == u"si") {
                dansSI = true;
                courant.clear();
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
                table.append(courant);
                dansSI = false;
            }
        } else if (jeton == QXmlStreamReader::Characters && dansT) {
            courant.append(r.text());
        }
    }
    noterInterruption(r, partie, notes);
    return table;
}

QMap<QString, QString> relations(const QByteArray &xml)
{
    QMap<QString, QString> carte;
    QXmlStreamReader r(xml);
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

QList<std::pair<QString, QString>> ordreFeuilles(const QByteArray &xml, const QMap<QString, QString> &rels)
{
    QList<std::pair<QString, QString>> ordre;
    QXmlStreamReader r(xml);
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
        ordre.append({a.value(QStringLiteral("name")).toString(), rels.value(id)});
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
};

std::expected<QList<QStringList>, XLSXError> lignesFeuille(const QByteArray &xml, const QString &nomFeuille,
                                                           const QString &partie, const QStringList &partages,
                                                           const QSet<int> &stylesDate, QStringList &notes)
{
    QList<QList<CelluleBrute>> lignes;
    QList<CelluleBrute> ligne;
    bool dansLigne = false;
    int colonne = 0;
    bool celluleValide = false, dansCellule = false, dansV = false, dansT = false;
    QString type, texte;
    int style = -1;
    int largeur = 0;
    qint64 numeroLigne = 0, derniereLigneRemplie = 0;
    QXmlStreamReader r(xml);
    sansEspacesDeNoms(r);

    const auto tropGrande = [&](qint64 lignesEnTout, qint64 colonnes) {
        return lignesEnTout * std::max<qint64>(colonnes, 1) > Limites::cellules;
    };
    const auto refusTaille = [&] {
        return refus(Lf("La feuille « %@ » dépasse %lld cellules", nomFeuille, qint64(Limites::cellules)));
    };
    const auto poser = [&](QString valeur) {
        if (!celluleValide)
            return;
        ligne.append({colonne, std::move(valeur)});
        largeur = std::max(largeur, colonne + 1);
        derniereLigneRemplie = numeroLigne;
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
                texte.clear();
            } else if (nom == u"v" && dansCellule) {
                dansV = true;
                texte.clear();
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
                    poser(partages.at(indice));
                else if ((type.isEmpty() || type == u"n") && style >= 0 && stylesDate.contains(style) && estNombre
                         && std::isfinite(serie))
                    poser(ExcelDate::iso(serie));
                else
                    poser(texte);
            } else if (nom == u"t") {
                dansT = false;
            } else if (nom == u"c" && dansCellule) {
                if (type == u"inlineStr")
                    poser(texte);
                dansCellule = false;
                celluleValide = false;
            } else if (nom == u"row" && dansLigne) {
                dansLigne = false;
                lignes.append(std::move(ligne));
                ligne.clear();
                if (tropGrande(std::max<qint64>(lignes.size(), derniereLigneRemplie), largeur))
                    return std::unexpected(refusTaille());
            }
        } else if (jeton == QXmlStreamReader::Characters && (dansV || dansT)) {
            texte.append(r.text());
        }
    }
    noterInterruption(r, partie, notes);
    if (dansLigne)
        lignes.append(std::move(ligne));
    // Even a sheet without rows spans the cells its references name.
    if (tropGrande(std::max<qint64>(lignes.size(), derniereLigneRemplie), largeur))
        return std::unexpected(refusTaille());

    const int l = std::max(largeur, 1);
    QList<QStringList> rectangle;
    rectangle.reserve(lignes.size());
    for (const auto &brute : lignes) {
        QStringList cellules(l);
        for (const CelluleBrute &c : brute)
            cellules[c.col] = c.valeur;
        rectangle.append(std::move(cellules));
    }
    return rectangle;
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
    QHash<int, QString> formats;
    QList<int> xfs;
    bool dansCellXfs = false;
    QXmlStreamReader r(xml);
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
        if (isDateNumFmt(id, code))
            dates.insert(i);
    }
    return dates;
}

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

    const auto partie = [&a](const QString &nom) { return lirePartie(a, nom); };
    const auto classeurXML = partie(QStringLiteral("xl/workbook.xml"));
    if (!classeurXML)
        return std::unexpected(classeurXML.error());
    if (!*classeurXML)
        return std::unexpected(XLSXError{XLSXError::Kind::notXLSX, {}});

    QStringList partages;
    if (const auto xml = partie(QStringLiteral("xl/sharedStrings.xml")); !xml)
        return std::unexpected(xml.error());
    else if (*xml) {
        auto table = textesPartages(**xml, classeur.lecturePartielle);
        if (!table)
            return std::unexpected(table.error());
        partages = std::move(*table);
    }
    QSet<int> stylesDate;
    if (const auto xml = partie(QStringLiteral("xl/styles.xml")); !xml)
        return std::unexpected(xml.error());
    else if (*xml)
        stylesDate = parseDateStyles(**xml);

    QMap<QString, QString> rels;
    if (const auto xml = partie(QStringLiteral("xl/_rels/workbook.xml.rels")); !xml)
        return std::unexpected(xml.error());
    else if (*xml)
        rels = relations(**xml);

    for (const auto &[nom, cible] : ordreFeuilles(**classeurXML, rels)) {
        const auto lieu = partieFeuille(cible);
        if (!lieu)
            continue;
        const auto xml = partie(*lieu);
        if (!xml)
            return std::unexpected(xml.error());
        if (!*xml)
            continue;
        auto lignes = lignesFeuille(**xml, nom, *lieu, partages, stylesDate, classeur.lecturePartielle);
        if (!lignes)
            return std::unexpected(lignes.error());
        classeur.sheets.append(Sheet{QUuid::createUuid(), nom, std::move(*lignes)});
    }
    return classeur;
}

} // namespace XLSXReader
