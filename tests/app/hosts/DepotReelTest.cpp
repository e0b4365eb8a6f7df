#include "../terminals/PosteReel.h"

#include "hosts/PosteBecquee.h"
#include "kit/transfer/Becquee.h"

namespace {

// Files dropped on a real local terminal: tmux running the fake claude, which logs every byte.
class DepotReel : public wxtest::PosteReel {};

TEST_F(DepotReel, TheAgentReadsEachPathAsOnePasteWithoutReturn)
{
    demarrer();
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    ASSERT_TRUE(jusqua([&] {
        return ecran(*id).contains(QStringLiteral("Faux agent pret")) && session(*id).preteA;
    })) << ecran(*id).toStdString();

    QTemporaryDir dossier;
    const QString simple = dossier.filePath(QStringLiteral("notes.md"));
    const QString bizarre = dossier.filePath(QStringLiteral("l'été 2.txt"));
    for (const QString &f : {simple, bizarre}) {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    PosteBecquee::de(*etat).deposerBecquee({QUrl::fromLocalFile(simple), QUrl::fromLocalFile(bizarre)}, *id);

    const QByteArray attendu = Becquee::insertion(simple).toUtf8() + Becquee::insertion(bizarre).toUtf8();
    ASSERT_TRUE(jusqua([&] { return octetsLus(*id).contains(attendu); }, 100))
        << octetsLus(*id).toStdString();
    EXPECT_TRUE(attendu.contains("'" + dossier.path().toUtf8() + "/l'\\''été 2.txt'\x1b[201~ "));
    EXPECT_FALSE(octetsLus(*id).contains('\r'));
    EXPECT_EQ(etat->history().first().text, QStringLiteral("Becquée → Merlin · 2 fichier(s)"));
}

} // namespace
