#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QFile>

// A newcomer claims Fusion in the voice settings, then pastes a key copied with the next line of
// another file: the key is refused, .env is not written, and the keys section stays open with
// the sentence saying why, instead of folding away as if the key had been saved.
namespace {

class CleRefusee : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.reglerLangue(QStringLiteral("fr"));
        });
    }
};

TEST_F(CleRefusee, AKeyPastedWithALineBreakIsRefusedAndTheSectionSaysWhy)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, on the voice page, then the Fusion tile"));
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect f = cadreFenetre(id);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the voice page drawn")));
    QImage avant = photo(QStringLiteral("attente"));
    cliquer(f.x() + 734, f.y() + 192);
    const QRect page(f.x() + 211, f.y() + 66, f.width() - 235, f.height() - 80);
    ASSERT_TRUE(attendreDessin(avant, page, QStringLiteral("the keys section asking")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the keys section at rest")));
    photo(QStringLiteral("CleRefusee-demandee"));

    etape(QStringLiteral("a key and a second line pasted into the OpenAI row, then Return"));
    c().lancer(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("printf 'sk-parcours\\nGROQ_API_KEY=autre' | xclip -selection clipboard "
                                                     ">/dev/null 2>&1")});
    cliquer(f.x() + 728, f.y() + 418);
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the pasted key masked")));
    avant = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(attendreDessin(avant, page, QStringLiteral("the page's answer drawn")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page's answer at rest")));
    photo(QStringLiteral("CleRefusee-refus"));
    EXPECT_FALSE(QFile::exists(c().maison + QStringLiteral("/brelvo/.env")));
    // The keys section's banner, where the folded page would show the voice output instead.
    const QImage apres = photo(QStringLiteral("attente"));
    EXPECT_LT(pixelsChanges(avant, apres, QRect(f.x() + 211, f.y() + 355, f.width() - 235, 35)), 400)
        << "the keys section folded away";
}

} // namespace
