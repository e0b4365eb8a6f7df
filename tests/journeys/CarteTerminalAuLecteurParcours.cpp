#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A user with a screen reader works with a claude terminal card: its header's controls are on
// the accessibility bus each with its Press; the reader's Press on « Voir la conversation »
// turns the card to its conversation, whose button then reads « Voir le terminal » and turns it
// back. The reader is a client of our own on at-spi2-core's bus (python3-pyatspi).
namespace {

class CarteTerminalAuLecteur : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static void SetUpTestSuite() { ouvrirAvecLecteur({"claude"}); }
    // The reader's list holds `nom` with its Press.
    bool listeAvec(const QString &nom, QString &liste)
    {
        lecteur({QStringLiteral("liste")}, &liste);
        return liste.contains(QStringLiteral(R"("nom": "%1", "actions": ["Press")").arg(nom));
    }
};

TEST_F(CarteTerminalAuLecteur, TheHeadersControlsArePressedByTheReader)
{
    passerAccueil();
    etape(QStringLiteral("a claude opened through the door"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(nom.isEmpty());

    etape(QStringLiteral("the card's controls on the accessibility bus"));
    QString liste;
    const QStringList boutons{nom, QStringLiteral("Voir la conversation"),
                              QStringLiteral("Agrandir — la surface prend toute la place"),
                              QStringLiteral("Punaiser — elle garde sa place à travers les rangements")};
    for (const QString &bouton : boutons)
        EXPECT_TRUE(attendreQue([&] { return listeAvec(bouton, liste); },
                                QStringLiteral("« %1 » with its Press").arg(bouton)))
            << liste.toStdString();
    EXPECT_FALSE(liste.contains(QStringLiteral(u"Réduire en carte")))
        << "a terminal card offers no reduce control";
    photo(QStringLiteral("CarteTerminalAuLecteur-terminal"));

    ASSERT_TRUE(presser(QStringLiteral("Voir la conversation")));
    ASSERT_TRUE(attendreQue([&] { return listeAvec(QStringLiteral("Voir le terminal"), liste); },
                            QStringLiteral("the card on its conversation, « Voir le terminal » offered")))
        << liste.toStdString();
    photo(QStringLiteral("CarteTerminalAuLecteur-conversation"));
    ASSERT_TRUE(presser(QStringLiteral("Voir le terminal")));
    EXPECT_TRUE(attendreQue([&] { return listeAvec(QStringLiteral("Voir la conversation"), liste); },
                            QStringLiteral("the card back on its terminal")))
        << liste.toStdString();
    photo(QStringLiteral("CarteTerminalAuLecteur-retour"));
}

} // namespace
