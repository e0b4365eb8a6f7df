#include "journeys/Parcours.h"

#include "support/ProcessusFini.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>

#include <sys/stat.h>

// Adding a claude account from the agents page of the settings window: the sheet runs the tool
// (tests/fixtures/settings/faux-login.py installed as claude) on a terminal of its own; at the
// first key the tool writes its login file, the sheet closes by itself, the new account is the
// active one, and the tool is gone. A terminal opened next on the canvas runs under that account.
namespace {

class ReglagesComptes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.installerAgents({"claude"}, QStringLiteral("settings/faux-login.py"));
            // A login file without a token: the cockpit then asks no vendor for the quota.
            QFile mode(k.maison + QStringLiteral("/faux-login-mode"));
            ASSERT_TRUE(mode.open(QIODevice::WriteOnly));
            mode.write("illisible");
        });
    }

    QRect cadre(const QString &id) { return cadreFenetre(id); }

    // How the stand-in tool was last started, once it has noted it.
    static QString cheminNote() { return c().maison + QStringLiteral("/faux-login.json"); }
    bool attendreNote(QJsonObject &note, const QString &quoi)
    {
        return attendreQue(
            [&] {
                note = QJsonDocument::fromJson(wxtest::lireFichier(cheminNote())).object();
                return !note.isEmpty();
            },
            quoi);
    }
};

TEST_F(ReglagesComptes, ANewAccountLogsInOnTheSheetAndBecomesTheActiveOne)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then the agents page"));
    touches(QStringLiteral("ctrl+comma"));
    QString id;
    ASSERT_TRUE(attendreQue([&] { return !(id = fenetreVisible(titreReglages)).isEmpty(); },
                            QStringLiteral("the settings window shown")));
    const QRect f = cadre(id);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the settings window drawn")));
    cliquer(f.x() + 100, f.y() + 62 + 36 * 3);
    const QRect page(f.x() + 190, f.y(), f.width() - 190, f.height());

    etape(QStringLiteral("the accounts panel's add row, scrolled to"));
    QRect ajout;
    for (int tour = 0; tour < 12 && ajout.isEmpty(); ++tour) {
        ASSERT_TRUE(attendreImmobile(page, QStringLiteral("the agents page at rest")));
        ajout = lireMots(page, {QStringLiteral("Ajouter"), QStringLiteral("un"), QStringLiteral("compte")});
        if (ajout.isEmpty()) {
            c().xdo({QStringLiteral("mousemove"), QString::number(page.center().x()),
                     QString::number(page.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                     QStringLiteral("3"), QStringLiteral("5")});
        }
    }
    ASSERT_FALSE(ajout.isEmpty()) << "no « Ajouter un compte » on the agents page";
    photo(QStringLiteral("ReglagesComptes-panneau"));

    const auto feuilleOuverte = [&] {
        return !lireMots(f, {QStringLiteral("compte"), QStringLiteral("Claude"), QStringLiteral("Code")})
                    .isEmpty();
    };
    etape(QStringLiteral("« Ajouter un compte », then Escape while naming"));
    cliquer(ajout.center().x(), ajout.center().y());
    ASSERT_TRUE(attendreQue(feuilleOuverte, QStringLiteral("the sheet's naming step")));
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(attendreQue([&] { return !feuilleOuverte(); }, QStringLiteral("the sheet closed")));
    EXPECT_FALSE(fenetreVisible(titreReglages).isEmpty()) << "Escape on the sheet closed the settings window";
    EXPECT_TRUE(c().reglage(QStringLiteral("claude.comptes.v1")).isUndefined())
        << "a cancelled sheet stored an account";

    etape(QStringLiteral("« Ajouter un compte » again, a name, Return"));
    cliquer(ajout.center().x(), ajout.center().y());
    ASSERT_TRUE(attendreQue(feuilleOuverte, QStringLiteral("the sheet's naming step")));
    c().xdo(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Boulot")});
    photo(QStringLiteral("ReglagesComptes-feuille-nom"));
    c().xdo({QStringLiteral("key"), QStringLiteral("Return")});

    etape(QStringLiteral("the tool on the sheet's terminal"));
    QJsonObject note;
    ASSERT_TRUE(attendreNote(note, QStringLiteral("the tool started")));
    const QString dossier = note["env"].toObject()["CLAUDE_CONFIG_DIR"].toString();
    ASSERT_FALSE(dossier.isEmpty());
    EXPECT_TRUE(dossier.startsWith(c().support() + QStringLiteral("/comptes-claude/")))
        << dossier.toStdString();
    EXPECT_FALSE(note["env"].toObject().contains(QStringLiteral("COLORTERM")));
    ASSERT_TRUE(attendreQue(
        [&] {
            return !lireMots(f, {QStringLiteral("une"), QStringLiteral("touche")}).isEmpty();
        },
        QStringLiteral("the tool's prompt on the sheet")));
    photo(QStringLiteral("ReglagesComptes-feuille-terminal"));

    etape(QStringLiteral("Escape, which the terminal gives the tool as its key"));
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QJsonObject etat;
    ASSERT_TRUE(attendreQue(
        [&] {
            etat =
                QJsonDocument::fromJson(c().reglage(QStringLiteral("claude.comptes.v1")).toString().toUtf8())
                    .object();
            const QJsonArray comptes = etat["comptes"].toArray();
            return comptes.size() == 1 &&
                   etat["actifID"].toString() == comptes[0].toObject()["id"].toString();
        },
        QStringLiteral("the new account kept and active")))
        << QJsonDocument(etat).toJson().toStdString();
    const QJsonObject compte = etat["comptes"].toArray()[0].toObject();
    EXPECT_EQ(compte["nom"].toString(), QStringLiteral("Boulot"));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/.credentials.json")));
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(dossier).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    EXPECT_TRUE(attendreQue(
        [&] {
            return wxtest::processusFini(note["pid"].toInteger()) &&
                   wxtest::processusFini(note["enfant"].toInteger());
        },
        QStringLiteral("the tool and its child ended")));
    EXPECT_TRUE(attendreQue([&] { return !lireMots(f, {QStringLiteral("Boulot")}).isEmpty(); },
                            QStringLiteral("the new account in the panel")));
    EXPECT_FALSE(fenetreVisible(titreReglages).isEmpty()) << "Escape closed the settings window";
    photo(QStringLiteral("ReglagesComptes-ajoute"));
}

// The account just added, renamed in place: its name's help on hover, a double click, a new
// name, Return.
TEST_F(ReglagesComptes, TheAddedAccountIsRenamedByADoubleClick)
{
    ASSERT_TRUE(pret());
    const QString id = fenetreVisible(titreReglages);
    ASSERT_FALSE(id.isEmpty()) << "the settings window is gone";
    const QRect f = cadre(id);
    QRect nom;
    ASSERT_TRUE(attendreQue([&] { return !(nom = lireMots(f, {QStringLiteral("Boulot")})).isEmpty(); },
                            QStringLiteral("the added account's row")));

    etape(QStringLiteral("the pointer on the name"));
    const QRect autour(nom.left() - 120, nom.top() - 50, 480, 110);
    const QImage sansAide = photo(QStringLiteral("attente"));
    c().xdo(
        {QStringLiteral("mousemove"), QString::number(nom.center().x()), QString::number(nom.center().y())});
    // The help's tip drawn by the pointer (its small letters are beyond the reader's eye).
    EXPECT_TRUE(attendreDessin(sansAide, autour, QStringLiteral("the name's help")));
    attendreImmobile(autour, QStringLiteral("the help at rest"));
    photo(QStringLiteral("ReglagesComptes-aide-nom"));

    etape(QStringLiteral("a double click on the name, « Perso », Return"));
    c().xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the name field shown")));
    photo(QStringLiteral("ReglagesComptes-champ-nom"));
    c().xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    c().xdo(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Perso")});
    c().xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QJsonObject etat;
    EXPECT_TRUE(attendreQue(
        [&] {
            etat =
                QJsonDocument::fromJson(c().reglage(QStringLiteral("claude.comptes.v1")).toString().toUtf8())
                    .object();
            return etat["comptes"].toArray()[0].toObject()["nom"].toString() == QStringLiteral("Perso");
        },
        QStringLiteral("the new name stored")))
        << QJsonDocument(etat).toJson().toStdString();
    EXPECT_TRUE(attendreQue([&] { return !lireMots(f, {QStringLiteral("Perso")}).isEmpty(); },
                            QStringLiteral("the new name in the row")));
    EXPECT_FALSE(fenetreVisible(titreReglages).isEmpty()) << "Return closed the settings window";
    photo(QStringLiteral("ReglagesComptes-renomme"));
    // The pointer off the row: its help's tip would take the next Escape for itself.
    c().xdo({QStringLiteral("mousemove"), QString::number(f.x() + 100), QString::number(f.bottom() - 40)});
}

// The account just added is the one a terminal opened on the canvas runs under.
TEST_F(ReglagesComptes, ATerminalOpenedNextRunsUnderTheNewAccount)
{
    ASSERT_TRUE(pret());
    const QJsonObject etat =
        QJsonDocument::fromJson(c().reglage(QStringLiteral("claude.comptes.v1")).toString().toUtf8())
            .object();
    QString dossier;
    for (const QJsonValue v : etat["comptes"].toArray())
        if (v.toObject()["id"] == etat["actifID"])
            dossier = v.toObject()["dossier"].toString();
    ASSERT_FALSE(dossier.isEmpty()) << "no active account with its folder";
    QFile::remove(cheminNote());

    etape(QStringLiteral("Escape on the settings window, then Ctrl+T on the canvas"));
    if (const QString id = fenetreVisible(titreReglages); !id.isEmpty())
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                 QStringLiteral("Escape")});
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                            QStringLiteral("the settings hidden")));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+t"));
    // The stand-in tool writes its note only when it runs with an account's folder.
    QJsonObject note;
    ASSERT_TRUE(attendreNote(note, QStringLiteral("claude started with an account's folder")));
    EXPECT_EQ(note["env"].toObject()["CLAUDE_CONFIG_DIR"].toString(), dossier);
    // A terminal under an account runs outside tmux: its screen is read where the canvas shows it.
    etape(QStringLiteral("the tool's prompt on the canvas's terminal"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return !lireMots(QRect(0, 30, 1440, 300), {QStringLiteral("une"), QStringLiteral("touche")})
                        .isEmpty();
        },
        QStringLiteral("the tool's prompt on the terminal")));
    EXPECT_EQ(agents().size(), 1);
    photo(QStringLiteral("ReglagesComptes-terminal-du-compte"));
}

} // namespace
