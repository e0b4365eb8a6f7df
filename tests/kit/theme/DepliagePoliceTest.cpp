#include "kit/theme/DepliagePolice.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

namespace {

const QString iosevka = QStringLiteral(":/kit/theme/polices/Iosevka-Regular.woff2");
const QString maple = QStringLiteral(":/kit/theme/polices/MapleMono-BoldItalic.woff2");

// What FreeType draws of a face: its names and glyph count, and the pixels of a sample of its
// glyphs at a terminal's size.
struct Dessin {
    QString famille, style;
    long glyphes = 0;
    QList<QByteArray> pixels;
    bool operator==(const Dessin &) const = default;
};

Dessin dessiner(const QByteArray &octets)
{
    Dessin d;
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(octets.constData()), FT_Long(octets.size()),
                           0, &face) == 0) {
        d.famille = QString::fromUtf8(face->family_name);
        d.style = QString::fromUtf8(face->style_name);
        d.glyphes = face->num_glyphs;
        FT_Set_Pixel_Sizes(face, 0, 17);
        for (long g = 0; g < face->num_glyphs; g += 61) {
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER) != 0) {
                d.pixels.append("?");
                continue;
            }
            const FT_Bitmap &b = face->glyph->bitmap;
            QByteArray p;
            for (unsigned r = 0; r < b.rows; ++r)
                p.append(reinterpret_cast<const char *>(b.buffer + r * b.pitch), int(b.width));
            d.pixels.append(QByteArray::number(b.width) + 'x' + QByteArray::number(b.rows) + p);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return d;
}

} // namespace

TEST(DepliagePolice, AnUnpackedFaceDrawsAsItsShippedFile)
{
    for (const QString &source : {iosevka, maple}) {
        const QByteArray compresse = wxtest::lireFichier(source);
        ASSERT_FALSE(compresse.isEmpty()) << qPrintable(source);
        const auto plat = DepliagePolice::deplier(compresse);
        ASSERT_TRUE(plat) << qPrintable(source);
        EXPECT_GT(plat->size(), compresse.size());
        const Dessin attendu = dessiner(compresse);
        ASSERT_GT(attendu.glyphes, 100) << qPrintable(source);
        EXPECT_EQ(dessiner(*plat), attendu) << qPrintable(source);
    }
}

TEST(DepliagePolice, WhatIsNoFontIsNotUnpacked)
{
    const QByteArray compresse = wxtest::lireFichier(maple);
    for (const QByteArray &octets : {QByteArray(), QByteArray("wOF2 rien d'autre"),
                                     compresse.left(compresse.size() / 2), QByteArray(4096, '\0')})
        EXPECT_FALSE(DepliagePolice::deplier(octets)) << octets.left(16).toHex().toStdString();
}

TEST(DepliagePolice, TheUnpackingIsMadeOnceAndEachShippedFileHasItsOwn)
{
    QTemporaryDir racine;
    const QString dossier = racine.filePath(QStringLiteral("cache/polices"));
    const auto premier = DepliagePolice::fichierDeplie(maple, dossier);
    ASSERT_TRUE(premier);
    EXPECT_EQ(QFileInfo(*premier).absolutePath(), dossier);
    EXPECT_EQ(wxtest::lireFichier(*premier),
              DepliagePolice::deplier(wxtest::lireFichier(maple)).value_or(QByteArray()));
    struct stat avant {};
    ASSERT_EQ(::stat(QFile::encodeName(*premier).constData(), &avant), 0);

    // Found again at the next start, not written again.
    EXPECT_EQ(DepliagePolice::fichierDeplie(maple, dossier), premier);
    struct stat apres {};
    ASSERT_EQ(::stat(QFile::encodeName(*premier).constData(), &apres), 0);
    EXPECT_EQ(apres.st_ino, avant.st_ino);

    // A shipped file with other bytes under the same name (a new build's face) gets its own.
    const QString autreBuild = racine.filePath(QStringLiteral("build2/MapleMono-BoldItalic.woff2"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autreBuild).absolutePath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/kit/theme/polices/MapleMono-Bold.woff2"), autreBuild));
    const auto autre = DepliagePolice::fichierDeplie(autreBuild, dossier);
    ASSERT_TRUE(autre);
    EXPECT_NE(*autre, *premier);
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files).size(), 2) << "no temporary file is left beside them";

    // Nowhere to write, or nothing to read: no unpacking.
    wxtest::ecrireFichier(racine.filePath(QStringLiteral("fichier")), "");
    EXPECT_FALSE(DepliagePolice::fichierDeplie(maple, racine.filePath(QStringLiteral("fichier/polices"))));
    EXPECT_FALSE(DepliagePolice::fichierDeplie(racine.filePath(QStringLiteral("absente.woff2")), dossier));
    EXPECT_FALSE(DepliagePolice::fichierDeplie(maple, QString()));
}

TEST(DepliagePolice, ADamagedUnpackingGivesWayToTheShippedFile)
{
    QTemporaryDir racine;
    const QString abime = racine.filePath(QStringLiteral("MapleMono-BoldItalic-0000.ttf"));
    wxtest::ecrireFichier(abime, QByteArray(8192, 'x'));
    const int id = DepliagePolice::enregistrer(maple, abime);
    ASSERT_GE(id, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Maple Mono")});
    EXPECT_FALSE(QFile::exists(abime)) << "made again at the next start";
    QFontDatabase::removeApplicationFont(id);

    const auto bon = DepliagePolice::fichierDeplie(maple, racine.filePath(QStringLiteral("polices")));
    ASSERT_TRUE(bon);
    const int idBon = DepliagePolice::enregistrer(maple, bon);
    ASSERT_GE(idBon, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(idBon), QStringList{QStringLiteral("Maple Mono")});
    EXPECT_TRUE(QFile::exists(*bon));
    QFontDatabase::removeApplicationFont(idBon);
}
