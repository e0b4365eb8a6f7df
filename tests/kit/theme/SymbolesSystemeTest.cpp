#include "kit/theme/SymbolesSysteme.h"

#include "kit/guide/GuideCatalogue.h"

#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// Every symbol a view names by a plain literal, its rows' models included, is in the table: a
// name outside it draws the dashed placeholder square in place of the icon.
TEST(SymbolesSysteme, EverySymbolTheViewsNameIsInTheTable)
{
    const QRegularExpression litteral(
        QStringLiteral(R"re((?:\bnom:\s*|\bsymbole:\s*|symbole\()"([a-z0-9]+(?:\.[a-z0-9]+)*)")re"));
    const QStringList table = SymbolesSysteme::noms();
    const QSet<QString> connus(table.cbegin(), table.cend());
    QStringList inconnus;
    int vus = 0;
    QDirIterator it(wxtest::sourceDir() + QStringLiteral("/src/app"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString texte = QString::fromUtf8(f.readAll());
        for (auto m = litteral.globalMatch(texte); m.hasNext();) {
            const QString nom = m.next().captured(1);
            ++vus;
            if (!connus.contains(nom))
                inconnus << nom + QStringLiteral(" (") + f.fileName().section(u'/', -1) + u')';
        }
    }
    EXPECT_GT(vus, 100) << "the views' symbols were not found";
    EXPECT_TRUE(inconnus.isEmpty()) << inconnus.join(u' ').toStdString();
}

// Every guide sheet draws its own icon, the generated command sheets' too.
TEST(SymbolesSysteme, EveryGuideSheetsSymbolIsInTheTable)
{
    const QStringList table = SymbolesSysteme::noms();
    const QSet<QString> connus(table.cbegin(), table.cend());
    QStringList inconnus;
    for (const FicheGuide &f : GuideCatalogue::fiches())
        if (!connus.contains(f.symbole))
            inconnus << f.symbole + QStringLiteral(" (") + f.id + u')';
    EXPECT_TRUE(inconnus.isEmpty()) << inconnus.join(u' ').toStdString();
}
