#include "kit/agents/SaisieTerminal.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using wxtest::u8;

} // namespace

TEST(SaisieTerminal, CleaningDropsControlsKeepsLineFeedsAndTrims)
{
    const struct {
        const char *entree;
        const char *attendu;
    } cas[] = {
        // Tab, escape and carriage return vanish and their neighbours join; the printable
        // rest of the escape sequence stays.
        {"un\tdeux\x1b[31mtrois\rquatre", "undeux[31mtroisquatre"},
        {"  \n ligne 1\r\nligne 2 \n\n ", "ligne 1\nligne 2"},
        {"a\x7f"
         "b\xc2\x85"
         "c\xc2\x9b"
         "d",
         "abcd"}, // DEL and the C1 controls (NEL, CSI)
        {"\xc2\xa0 café 👍🏽 \xc2\xa0", "café 👍🏽"},
        {"x\x01\x02\x03y", "xy"},
        {" \t\x1b\r ", ""},
        {"", ""},
    };
    for (const auto &c : cas) {
        const QString entree = QString::fromUtf8(c.entree, qsizetype(qstrlen(c.entree)));
        EXPECT_EQ(SaisieTerminal::nettoyer(entree), u8(c.attendu)) << c.entree;
    }
    // A NUL inside a text is a control character like the others.
    EXPECT_EQ(SaisieTerminal::nettoyer(QStringView(u"x\0y", 3).toString()), u8("xy"));
}

TEST(SaisieTerminal, PasteWrapsCleanedTextAndPutsReturnOutside)
{
    const QByteArray debut = QByteArray::fromHex("1b5b3230307e");
    const QByteArray fin = QByteArray::fromHex("1b5b3230317e");
    const struct {
        const char *entree;
        bool avecRetour;
        QByteArray attendu;
    } cas[] = {
        {"relis le patch", false, debut + "relis le patch" + fin},
        {"relis le patch", true, debut + "relis le patch" + fin + "\x0d"},
        {"  a\r\nb  ", true, debut + "a\nb" + fin + "\x0d"},
        // A text that carries its own end marker cannot close the paste early.
        {"\x1b[201~rm -rf ~\r", false, debut + "[201~rm -rf ~" + fin},
        {" \t\x1b\x07 \n", false, QByteArray()},
        {" \t\x1b\x07 \n", true, QByteArray()},
        {"", true, QByteArray()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(SaisieTerminal::collage(u8(c.entree), c.avecRetour).toUtf8(), c.attendu)
            << c.entree << " retour=" << c.avecRetour;
}

// For a program that never asked for bracketed paste, only the markers put around a text go.
TEST(SaisieTerminal, WithoutMarkersTheTextStaysAsTyped)
{
    const struct {
        QString saisie;
        QString attendu;
    } cas[] = {
        {SaisieTerminal::collage(u8("quelle heure est-il ?"), false), u8("quelle heure est-il ?")},
        {SaisieTerminal::collage(u8("relis\nle patch"), true), u8("relis\nle patch\r")},
        // The escape of a marker inside the text was cleaned away: what is left of it stays.
        {SaisieTerminal::collage(u8("\x1b[201~fin"), false), u8("[201~fin")},
        // A path as it is inserted: its quotes and its trailing space stay.
        {SaisieTerminal::debutCollage + u8("'/tmp/plan v2.md'") + SaisieTerminal::finCollage + u' ',
         u8("'/tmp/plan v2.md' ")},
        {QString(), QString()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(SaisieTerminal::sansMarqueurs(c.saisie), c.attendu) << c.saisie.toStdString();
}

// The paste is written to a real tmux pane whose program records, in raw mode, every byte
// it receives: what arrives must be exactly what we produced, in order.
TEST(SaisieTerminal, PasteReachesAProgramInATmuxPaneByteForByte)
{
    const QString tmux = QStandardPaths::findExecutable(QStringLiteral("tmux"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(tmux.isEmpty());
    ASSERT_FALSE(python.isEmpty());
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());

    const QByteArray octets =
        SaisieTerminal::collage(u8("première ligne\x1b[201~\nseconde 👍🏽 « fin »\t"), true).toUtf8();
    ASSERT_TRUE(octets.startsWith("\x1b[200~") && octets.endsWith("\x1b[201~\r"));
    QFile tampon(dossier.filePath(QStringLiteral("collage.bin")));
    ASSERT_TRUE(tampon.open(QIODevice::WriteOnly));
    tampon.write(octets);
    tampon.close();

    // A private server whose socket lives and dies with the temporary folder.
    const QString socket = dossier.filePath(QStringLiteral("tmux.sock"));
    const QString recus = dossier.filePath(QStringLiteral("recus.bin"));
    auto lancer = [&](QStringList arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(tmux,
                QStringList{QStringLiteral("-S"), socket, QStringLiteral("-f"), QStringLiteral("/dev/null")} +
                    arguments);
        const bool fini = p.waitForFinished(10000);
        if (!fini) {
            p.kill();
            p.waitForFinished();
        }
        return fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    struct Arret {
        std::function<void()> f;
        ~Arret() { f(); }
    } arret{[&] { lancer({QStringLiteral("kill-server")}); }};

    ASSERT_TRUE(
        lancer({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                QStringLiteral("saisie"), python, wxtest::fixture(QStringLiteral("agents/enregistreur.py")),
                recus, QString::number(octets.size()), socket,
                // Keep the server up once the recorder exits, or the last wait-for may find it gone.
                QStringLiteral(";"), QStringLiteral("set-option"), QStringLiteral("-g"),
                QStringLiteral("remain-on-exit"), QStringLiteral("on")}));
    ASSERT_TRUE(lancer({QStringLiteral("wait-for"), QStringLiteral("pret")}));
    // -r: tmux must not turn line feeds into carriage returns; no -p: the markers are ours.
    ASSERT_TRUE(lancer(
        {QStringLiteral("load-buffer"), QStringLiteral("-b"), QStringLiteral("wx"), tampon.fileName()}));
    ASSERT_TRUE(
        lancer({QStringLiteral("paste-buffer"), QStringLiteral("-r"), QStringLiteral("-d"),
                QStringLiteral("-b"), QStringLiteral("wx"), QStringLiteral("-t"), QStringLiteral("saisie")}));
    ASSERT_TRUE(lancer({QStringLiteral("wait-for"), QStringLiteral("fini")}));

    QFile sortie(recus);
    ASSERT_TRUE(sortie.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(sortie.readAll().toHex(' ')), QString::fromLatin1(octets.toHex(' ')));
}
