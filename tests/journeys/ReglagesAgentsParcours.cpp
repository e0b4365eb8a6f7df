#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QColor>
#include <QRect>

// The agents page as a user meets it: switches and a flags field set with the keyboard reach
// the next claude's command line in their order, the first call sign typed names the next
// agent; an AGENTS.md that is not UTF-8 and hostile call signs are refused in one French
// sentence, and nothing of them is lost.
namespace {

// An AGENTS.md in Latin-1, as an old editor leaves it.
const QByteArray agentsLatin1 = "# R\xe8gles du d\xe9p\xf4t\n\nPas de force-push.\n";

const QString texteCaveman = QStringLiteral(
    "Mode caveman : réponds en télégraphique. Phrases courtes, fragments acceptés, zéro remplissage, "
    "zéro politesse, zéro conditionnel de garde. Un mot quand un mot suffit. La substance technique "
    "reste EXACTE : termes, chemins, code et messages d'erreur intacts. Exception : avertissements de "
    "sécurité et confirmations d'actions irréversibles en phrases complètes.");

class ReglagesAgents : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.installerAgentsSurPath(k.maison + QStringLiteral("/outils"), {"claude", "codex"});
            wxtest::ecrireFichier(k.maison + QStringLiteral("/chantier/AGENTS.md"), agentsLatin1);
        });
    }

    QString attendreFenetre(const QString &quoi)
    {
        QString id;
        attendreQue(
            [&] {
                id = fenetreVisible(titreReglages);
                return !id.isEmpty();
            },
            quoi);
        return id;
    }

    // Keys for the settings window (xdotool names), one at a time.
    void cles(const QString &id, const QString &suite)
    {
        c().xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                            QStringLiteral("--delay"), QStringLiteral("60")} +
                suite.split(u' ', Qt::SkipEmptyParts));
    }
    // Typed text, accents included: xdotool reads its argument in the locale's encoding.
    void ecrire(const QString &id, const QString &texte)
    {
        QProcess xdotool;
        QProcessEnvironment env = c().env;
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        xdotool.setProcessEnvironment(env);
        xdotool.start(c().xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("type"),
                                    QStringLiteral("--delay"), QStringLiteral("40"), texte});
        ASSERT_TRUE(xdotool.waitForFinished(30000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }
    bool attendreReglage(const QString &cle, const QJsonValue &valeur, const QString &quoi)
    {
        return attendreQue([&] { return c().reglage(cle) == valeur; }, quoi);
    }

    // What the fake agent of that session was started with, its program first.
    QStringList argv(const QString &session)
    {
        QFile f(c().journal + u'/' + session + QStringLiteral(".jsonl"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l;
        for (const QJsonValue &a : QJsonDocument::fromJson(f.readLine()).object().value(QStringLiteral("argv")).toArray())
            l << a.toString();
        return l;
    }

    void montrerPageAgents(const QRect &f);

    static inline QString s_fenetre;
};

// The agents page built anew, its keyboard focus nowhere yet: from another page, back to it.
void ReglagesAgents::montrerPageAgents(const QRect &f)
{
    for (const int rang : {5, 3}) {
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(f.x() + 100, f.y() + 62 + 36 * rang);
        ASSERT_TRUE(attendreDessin(avant, f, QStringLiteral("the page changed")));
        ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page at rest")));
    }
    // The pointer out of the way: no tooltip over the page.
    c().xdo({QStringLiteral("mousemove"), QString::number(f.right() + 60), QString::number(f.top() + 40)});
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the tooltip gone")));
}

TEST_F(ReglagesAgents, ThePageStoresWhatTheKeyboardSetsAtOnce)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then the Agents row of the sidebar"));
    touches(QStringLiteral("ctrl+comma"));
    s_fenetre = attendreFenetre(QStringLiteral("the settings window shown"));
    ASSERT_FALSE(s_fenetre.isEmpty());
    const QRect f = cadreFenetre(s_fenetre);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the voice page drawn")));
    montrerPageAgents(f);
    photo(QStringLiteral("ReglagesAgents-page"));

    // The keyboard walks the side bar's eleven rows, each after its chevron, then the page in
    // its order: the three answer switches, the launcher picker, the no-guard-rail switch, the
    // flags field.
    etape(QStringLiteral("Tab to « Étendre aux terminaux codex », Space"));
    cles(s_fenetre, QStringLiteral("Tab ").repeated(11 * 2) + QStringLiteral("Tab Tab space"));
    ASSERT_TRUE(attendreReglage(QStringLiteral("agents.reponsesDirectes.codex"), true,
                                QStringLiteral("the codex extension stored")));
    EXPECT_EQ(c().reglage(QStringLiteral("agents.reponsesDirectes")), QJsonValue(QJsonValue::Undefined))
        << "the direct answers were flipped instead";

    etape(QStringLiteral("Tab to « Mode caveman », Space"));
    cles(s_fenetre, QStringLiteral("Tab space"));
    ASSERT_TRUE(attendreReglage(QStringLiteral("agents.caveman"), true, QStringLiteral("caveman stored")));

    etape(QStringLiteral("Tab past « Re-sonder » and the picker to « Sans garde-fou », Space"));
    cles(s_fenetre, QStringLiteral("Tab Tab Tab space"));
    ASSERT_TRUE(attendreReglage(QStringLiteral("agent.fonce.claude"), true, QStringLiteral("the no-guard-rail switch stored")));

    etape(QStringLiteral("Tab to the flags field, type --model \"opus x\""));
    // xdotool's type would take a leading dash for one of its options.
    cles(s_fenetre, QStringLiteral("Tab minus minus"));
    ecrire(s_fenetre, QStringLiteral("model \"opus x\""));
    ASSERT_TRUE(attendreReglage(QStringLiteral("agent.flags.claude"), QStringLiteral("--model \"opus x\""),
                                QStringLiteral("the flags stored as typed")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page at rest")));
    photo(QStringLiteral("ReglagesAgents-reglee"));

    etape(QStringLiteral("Shift+Tab round to the call signs' editor, type Zoe, Claude, Bec"));
    montrerPageAgents(f);
    cles(s_fenetre, QStringLiteral("shift+Tab ctrl+a BackSpace"));
    // Plain letters: xdotool types a letter the test screen's keymap lacks by remapping a key
    // for it, which the cockpit may read before the new map and lose under load.
    const QStringList lignes{QStringLiteral("Zoe"), QStringLiteral("Claude"), QStringLiteral("Bec")};
    for (const QString &ligne : lignes) {
        if (ligne != lignes.first())
            cles(s_fenetre, QStringLiteral("Return"));
        ecrire(s_fenetre, ligne);
    }
    ASSERT_TRUE(attendreReglage(QStringLiteral("nommage.roster"), QJsonArray{QStringLiteral("Zoe"), QStringLiteral("Bec")},
                                QStringLiteral("the accepted call signs stored")));
    // Down the page to the editor and its refusal.
    c().xdo({QStringLiteral("mousemove"), QString::number(f.center().x() + 100), QString::number(f.center().y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("30"), QStringLiteral("5")});
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page scrolled to its end")));
    // The refusal, in the warning colour under the editor, is the page's last line: it must
    // scroll into view.
    const QImage fin = photo(QStringLiteral("ReglagesAgents-indicatifs"));
    int orange = 0;
    for (int y = f.top(); y <= f.bottom(); ++y)
        for (int x = f.left(); x <= f.right(); ++x) {
            const QColor p = fin.pixelColor(x, y);
            orange += p.red() > 180 && p.green() > 100 && p.green() < 200 && p.blue() < 110;
        }
    EXPECT_GT(orange, 40) << "the refusal of Claude never came into view";
}

TEST_F(ReglagesAgents, TheNextClaudeGetsThemInTheirOrderAndTheFirstName)
{
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    const QString nom = nouvelAgent({});
    EXPECT_EQ(nom, QStringLiteral("Zoe")) << "the first call sign typed";
    const QString session = sessionDe(nom);
    ASSERT_FALSE(session.isEmpty());
    const QStringList args = argv(session);
    const QStringList attendus{QStringLiteral("--dangerously-skip-permissions"),
                               QStringLiteral("--append-system-prompt"),
                               args.value(3),
                               QStringLiteral("--append-system-prompt"),
                               texteCaveman,
                               QStringLiteral("--model"),
                               QStringLiteral("opus x")};
    EXPECT_EQ(args.mid(1, 7), attendus) << args.join(u'|').toStdString();
    EXPECT_TRUE(args.value(3).startsWith(QStringLiteral("Réponses directes : l'action d'abord."))) << args.value(3).toStdString();
    photo(QStringLiteral("ReglagesAgents-zoe"));
}

TEST_F(ReglagesAgents, AnAgentsFileThatIsNotUtf8AndHostileNamesAreRefusedAndKept)
{
    etape(QStringLiteral("harlunectl ouvrir_agent --cli codex --dossier ~/chantier"));
    const QString chemin = c().maison + QStringLiteral("/chantier/AGENTS.md");
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("codex"),
                                   QStringLiteral("--dossier"), c().maison + QStringLiteral("/chantier")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    const QString ligne = QStringLiteral("✕ ") + chemin +
                          QStringLiteral(" n'est pas du texte UTF-8 : laissé tel quel, sans les réponses directes.");
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(ligne); }, QStringLiteral("the history says why")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_EQ(wxtest::lireFichier(chemin), agentsLatin1) << "the user's file was rewritten";

    etape(QStringLiteral("harlunectl nommage with a terminal escape and a tab inside"));
    const auto refus = c().appel({QStringLiteral("nommage"), QStringLiteral("Bip\x1b[2J,Zo\tBob")});
    EXPECT_NE(refus.code, 0);
    for (const QString &phrase : {QStringLiteral("« Bip\uFFFD[2J » contient un saut de ligne ou un caractère de contrôle."),
                                  QStringLiteral("« Zo\uFFFDBob » contient un saut de ligne ou un caractère de contrôle."),
                                  QStringLiteral("Le roster n'a pas bougé.")})
        EXPECT_TRUE(refus.texte.contains(phrase)) << refus.texte.toStdString();
    EXPECT_FALSE(refus.texte.contains(QChar(0x1b))) << "the escape reached the terminal";
    EXPECT_EQ(c().reglage(QStringLiteral("nommage.roster")), (QJsonArray{QStringLiteral("Zoe"), QStringLiteral("Bec")}));
    photo(QStringLiteral("ReglagesAgents-codex"));
}

} // namespace
