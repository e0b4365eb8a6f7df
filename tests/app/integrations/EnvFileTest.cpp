#include "integrations/EnvFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

class EnvFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dossier()).removeRecursively();
        QDir().mkpath(dossier());
    }
    void TearDown() override { QDir(dossier()).removeRecursively(); }

    static QString dossier() { return QDir::homePath() + QStringLiteral("/brelvo"); }
    static void poser(const QByteArray &contenu)
    {
        QFile f(EnvFile::chemin());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    }
    static QByteArray contenu()
    {
        QFile f(EnvFile::chemin());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(EnvFileParser, ReadsTheSyntaxEveryReaderAccepts)
{
    struct Cas {
        const char *ligne;
        const char *cle;
        const char *valeur; // nullptr: no setting
    };
    const Cas cas[] = {
        {"A=1", "A", "1"},
        {"  B = deux  ", "B", "deux"},
        {"\tC=\"avec espace\"", "C", "avec espace"},
        {"D='simple'", "D", "'simple'"},
        {"E=\"", "E", "\""},
        {"F=\"\"", "F", nullptr},
        {"G=", "G", nullptr},
        {"H=a=b", "H", "a=b"},
        {"I=valeur # note", "I", "valeur # note"},
        {"  # J=commentaire", "J", nullptr},
        {"export K=1", "export K", "1"},
        {"sans egal", "sans egal", nullptr},
        {"L=crlf\r", "L", "crlf"},
    };
    for (const Cas &c : cas) {
        const auto valeurs = EnvFile::parser(QByteArray(c.ligne) + '\n');
        SCOPED_TRACE(c.ligne);
        if (c.valeur)
            EXPECT_EQ(valeurs.value(QString::fromUtf8(c.cle)), QString::fromUtf8(c.valeur));
        else
            EXPECT_FALSE(valeurs.contains(QString::fromUtf8(c.cle)));
    }
    // The last non-empty value of a key wins; an empty later line leaves it.
    EXPECT_EQ(EnvFile::parser("K=1\nK=2\nK=\n").value(QStringLiteral("K")), QStringLiteral("2"));
    EXPECT_TRUE(EnvFile::parser("A=1\n\xff\xfe").isEmpty());
}

TEST(EnvFileEditorUpsert, ChangesOneLineOrAppendsBelowTheMarker)
{
    const QString m = QString::fromUtf16(EnvFileEditor::marqueur);
    struct Cas {
        QString avant, cle, valeur, apres;
    };
    const Cas cas[] = {
        {QString(), QStringLiteral("K"), QStringLiteral("v"), m + QStringLiteral("\nK=v")},
        {QStringLiteral("A=1"), QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("A=1\n") + m + QStringLiteral("\nB=2")},
        {QStringLiteral("A=1\n"), QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("A=1\n") + m + QStringLiteral("\nB=2\n")},
        {QStringLiteral("# c\n  K = \"old\" # note\nK=second\n"), QStringLiteral("K"), QStringLiteral("new"),
         QStringLiteral("# c\nK=new\nK=\n")},
        {m + QStringLiteral("\nA=1\n\nZ=9\n"), QStringLiteral("B"), QStringLiteral("2"), m + QStringLiteral("\nA=1\n\nZ=9\nB=2\n")},
        {QStringLiteral("# K=commentée\n"), QStringLiteral("K"), QStringLiteral("1"),
         QStringLiteral("# K=commentée\n") + m + QStringLiteral("\nK=1\n")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.avant.toStdString());
        EXPECT_EQ(EnvFileEditor::upsert(c.avant, c.cle, c.valeur), c.apres);
    }
}

TEST_F(EnvFileTest, FirstWriteCreatesTheFileOwnerOnlyWithHeaderAndMarker)
{
    EXPECT_TRUE(EnvFile::load().values.isEmpty());
    ASSERT_TRUE(EnvFileEditor::writeKey(QStringLiteral("XAI_TTS_VOICE"), QStringLiteral("eve")));
    ASSERT_TRUE(EnvFileEditor::writeKey(QStringLiteral("AUTRE"), QStringLiteral("x")));
    ASSERT_TRUE(EnvFileEditor::writeKey(QStringLiteral("XAI_TTS_VOICE"), QString()));
    const QString attendu = QString::fromUtf16(EnvFileEditor::entete) + u'\n' + QString::fromUtf16(EnvFileEditor::marqueur) +
                            QStringLiteral("\nXAI_TTS_VOICE=\nAUTRE=x\n");
    EXPECT_EQ(QString::fromUtf8(contenu()), attendu);
    EXPECT_EQ(QFileInfo(EnvFile::chemin()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const EnvFile lu = EnvFile::load();
    EXPECT_FALSE(lu.values.contains(QStringLiteral("XAI_TTS_VOICE")));
    EXPECT_EQ(lu.valeur(QStringLiteral("AUTRE")), QStringLiteral("x"));
}

TEST_F(EnvFileTest, BatchWritesInKeyOrderAndAlwaysLeavesTheFileOwnerOnly)
{
    poser("");
    QFile::setPermissions(EnvFile::chemin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(EnvFileEditor::write({{QStringLiteral("B"), QStringLiteral("2")},
                                      {QStringLiteral("A"), QStringLiteral("1")},
                                      {QStringLiteral("C"), QString()}}));
    EXPECT_EQ(QString::fromUtf8(contenu()), QString::fromUtf16(EnvFileEditor::marqueur) + QStringLiteral("\nA=1\nB=2"));
    EXPECT_EQ(QFileInfo(EnvFile::chemin()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(EnvFileTest, RefusesWhatCannotBeWrittenAndKeepsTheFile)
{
    poser("A=1\n");
    EXPECT_FALSE(EnvFileEditor::writeKey(QStringLiteral("A"), QStringLiteral("deux\nlignes")));
    EXPECT_FALSE(EnvFileEditor::writeKey(QStringLiteral("A\r"), QStringLiteral("x")));
    EXPECT_EQ(contenu(), QByteArray("A=1\n"));
    // A file that is not UTF-8 is not replaced by one the editor could not read back.
    poser("A=\xff\n");
    EXPECT_FALSE(EnvFileEditor::writeKey(QStringLiteral("B"), QStringLiteral("2")));
    EXPECT_EQ(contenu(), QByteArray("A=\xff\n"));
    // No workspace folder: nothing is created.
    QDir(dossier()).removeRecursively();
    const auto echec = EnvFileEditor::writeKey(QStringLiteral("B"), QStringLiteral("2"));
    ASSERT_FALSE(echec);
    EXPECT_FALSE(echec.error().isEmpty());
    EXPECT_FALSE(QDir(dossier()).exists());
}

TEST_F(EnvFileTest, LoadRereadsWhenTheFileChangesEvenAtTheSameSize)
{
    poser("K=un\n");
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("K")), QStringLiteral("un"));
    // Replaced atomically by the editor: same size, maybe the same date, a new file all the same.
    ASSERT_TRUE(EnvFileEditor::writeKey(QStringLiteral("K"), QStringLiteral("du")));
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("K")), QStringLiteral("du"));
    poser("K=deux\n");
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("K")), QStringLiteral("deux"));
}

// A key written twice by hand: whatever the editor writes, or blanks, is what the reader sees.
TEST_F(EnvFileTest, AKeyOnSeveralLinesReadsBackAsWritten)
{
    struct Cas {
        const char *valeur;
        std::optional<QString> lu;
    };
    const Cas cas[] = {{"neuf", QStringLiteral("neuf")}, {"", std::nullopt}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.valeur);
        poser("K=un\nA=1\nK=deux\n");
        ASSERT_TRUE(EnvFileEditor::writeKey(QStringLiteral("K"), QString::fromUtf8(c.valeur)));
        const EnvFile lu = EnvFile::load();
        EXPECT_EQ(lu.values.contains(QStringLiteral("K")) ? std::optional(lu.valeur(QStringLiteral("K"))) : std::nullopt, c.lu);
        EXPECT_EQ(lu.valeur(QStringLiteral("A")), QStringLiteral("1"));
    }
}
