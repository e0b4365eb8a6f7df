#include "kit/ssh/DossierDistant.h"

#include "support/ImpressionQt.h"
#include "support/ShellHote.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DossierDistant, ExpressionOfEachFolderForm)
{
    const struct {
        std::optional<QString> dossier;
        std::optional<QString> attendu;
    } cas[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" \t "), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(" . "), std::nullopt},
        {QStringLiteral("~"), QStringLiteral("\"$HOME\"")},
        {QStringLiteral("~/"), QStringLiteral("\"$HOME\"")},
        {QStringLiteral("$HOME"), QStringLiteral("\"$HOME\"")},
        {QStringLiteral("$HOME/"), QStringLiteral("\"$HOME\"")},
        {QStringLiteral("~/code/"), QStringLiteral("\"$HOME\"/'code'")},
        {QStringLiteral("  ~/a b//  "), QStringLiteral("\"$HOME\"/'a b'")},
        {QStringLiteral("/srv/app/"), QStringLiteral("'/srv/app'")},
        {QStringLiteral("/"), QStringLiteral("'/'")},
        {QStringLiteral("///"), QStringLiteral("'/'")},
        {QStringLiteral("/srv/l'app"), QStringLiteral("'/srv/l'\\''app'")},
        {QStringLiteral("~bob/x"), QStringLiteral("'~bob/x'")},
        {QStringLiteral("relatif/x"), QStringLiteral("'relatif/x'")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DossierDistant::expression(c.dossier), c.attendu)
            << c.dossier.value_or(QStringLiteral("<none>")).toStdString();
}

// Each expression must take a real shell into the folder it names, whatever the name holds.
TEST(DossierDistant, RealShellEntersTheNamedFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString racine = QDir(home.path()).canonicalPath();
    const QString noms[] = {QStringLiteral("code"), QStringLiteral("l'app"),
                            QStringLiteral("a b $(id) `x` \"q\""), QStringLiteral("été")};
    for (const QString &nom : noms) {
        ASSERT_TRUE(QDir(racine).mkpath(nom));
        const struct {
            QString dossier;
            QString attendu;
        } formes[] = {
            {QStringLiteral("~/") + nom + u'/', racine + u'/' + nom},
            {racine + u'/' + nom, racine + u'/' + nom},
        };
        for (const auto &f : formes) {
            const auto expr = DossierDistant::expression(f.dossier);
            ASSERT_TRUE(expr);
            const auto r = wxtest::shellHote(QStringLiteral("cd ") + *expr + QStringLiteral(" && pwd -P"),
                                             racine, QStringLiteral("/"));
            EXPECT_EQ(r.statut, 0) << r.erreurs.toStdString();
            EXPECT_EQ(QString::fromUtf8(r.sortie).trimmed(), f.attendu);
        }
    }
    const auto r =
        wxtest::shellHote(QStringLiteral("cd ") + DossierDistant::expressionOuMaison(QStringLiteral(".")) +
                              QStringLiteral(" && pwd -P"),
                          racine, QStringLiteral("/"));
    EXPECT_EQ(QString::fromUtf8(r.sortie).trimmed(), racine);
}
