#include "kit/theme/DepliagePolice.h"

#include "kit/fichiers/FichierAtomique.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QtEndian>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <vector>

namespace DepliagePolice {

namespace {

struct Table {
    FT_ULong etiquette = 0;
    QByteArray octets;
};

void ajouter32(QByteArray &sortie, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    sortie.append(b, 4);
}

void ajouter16(QByteArray &sortie, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    sortie.append(b, 2);
}

quint32 sommeControle(const QByteArray &octets)
{
    quint32 somme = 0;
    for (qsizetype i = 0; i < octets.size(); i += 4) {
        quint32 mot = 0;
        for (qsizetype j = 0; j < 4; ++j)
            mot = (mot << 8) | (i + j < octets.size() ? quint8(octets[i + j]) : 0u);
        somme += mot;
    }
    return somme;
}

} // namespace

std::optional<QByteArray> deplier(const QByteArray &compresse)
{
    // A library of its own: FreeType's objects belong to the thread that made them.
    FT_Library bibliotheque = nullptr;
    if (FT_Init_FreeType(&bibliotheque) != 0)
        return std::nullopt;
    FT_Face face = nullptr;
    std::vector<Table> tables;
    bool lu = FT_New_Memory_Face(bibliotheque, reinterpret_cast<const FT_Byte *>(compresse.constData()),
                                 FT_Long(compresse.size()), 0, &face) == 0 &&
              FT_IS_SFNT(face);
    FT_ULong nombre = 0;
    if (lu)
        lu = FT_Sfnt_Table_Info(face, 0, nullptr, &nombre) == 0 && nombre > 0 && nombre < 0xFFFF;
    for (FT_UInt i = 0; lu && i < nombre; ++i) {
        FT_ULong etiquette = 0;
        FT_ULong longueur = 0;
        lu = FT_Sfnt_Table_Info(face, i, &etiquette, &longueur) == 0;
        if (!lu)
            break;
        Table t{.etiquette = etiquette, .octets = QByteArray(qsizetype(longueur), Qt::Uninitialized)};
        FT_ULong lus = longueur;
        lu =
            FT_Load_Sfnt_Table(face, etiquette, 0, reinterpret_cast<FT_Byte *>(t.octets.data()), &lus) == 0 &&
            lus == longueur;
        tables.push_back(std::move(t));
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(bibliotheque);
    if (!lu)
        return std::nullopt;

    // The sfnt directory: tables sorted by tag, each on a four-byte boundary.
    std::sort(tables.begin(), tables.end(),
              [](const Table &a, const Table &b) { return a.etiquette < b.etiquette; });
    const auto n = quint16(tables.size());
    quint16 puissance = 0;
    while ((2u << puissance) <= n)
        ++puissance;
    const auto plage = quint16((1u << puissance) * 16);
    const bool cff = std::any_of(tables.begin(), tables.end(), [](const Table &t) {
        return t.etiquette == FT_MAKE_TAG('C', 'F', 'F', ' ');
    });
    QByteArray sortie;
    ajouter32(sortie, cff ? FT_MAKE_TAG('O', 'T', 'T', 'O') : 0x00010000u);
    ajouter16(sortie, n);
    ajouter16(sortie, plage);
    ajouter16(sortie, puissance);
    ajouter16(sortie, quint16(n * 16 - plage));
    quint32 position = 12 + 16 * quint32(n);
    for (const Table &t : tables) {
        ajouter32(sortie, quint32(t.etiquette));
        ajouter32(sortie, sommeControle(t.octets));
        ajouter32(sortie, position);
        ajouter32(sortie, quint32(t.octets.size()));
        position += quint32((t.octets.size() + 3) & ~qsizetype(3));
    }
    for (const Table &t : tables) {
        sortie.append(t.octets);
        sortie.append(QByteArray((4 - sortie.size() % 4) % 4, '\0'));
    }
    return sortie;
}

std::optional<QString> fichierDeplie(const QString &source, const QString &dossier)
{
    QFile f(source);
    if (dossier.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray compresse = f.readAll();
    const QString empreinte =
        QString::fromLatin1(QCryptographicHash::hash(compresse, QCryptographicHash::Sha256).toHex().left(16));
    const QString cible = QDir(dossier).filePath(QFileInfo(source).completeBaseName() + u'-' + empreinte +
                                                 QStringLiteral(".ttf"));
    if (QFileInfo(cible).size() > 0)
        return cible;
    const auto plat = deplier(compresse);
    if (!plat || !QDir().mkpath(dossier))
        return std::nullopt;
    QSaveFile ecrit(cible);
    if (!FichierAtomique::ouvrir(ecrit, QIODevice::WriteOnly) || ecrit.write(*plat) != plat->size() ||
        !ecrit.commit())
        return std::nullopt;
    return cible;
}

int enregistrer(const QString &source, const std::optional<QString> &deplie)
{
    if (deplie) {
        if (const int id = QFontDatabase::addApplicationFont(*deplie); id >= 0)
            return id;
        QFile::remove(*deplie);
    }
    return QFontDatabase::addApplicationFont(source);
}

} // namespace DepliagePolice
