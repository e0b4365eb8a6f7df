#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QFile>

#include <optional>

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
    const QImage demandee = photo(QStringLiteral("CleRefusee-demandee"));
    // The keys section opens under whatever the voice page says above it (in French without its
    // model, a warning of a few lines): its banner's amber edge, a level line across the column.
    const auto ambre = [&](int x, int y) {
        const QColor p = demandee.pixelColor(x, y);
        return p.red() >= 75 && p.red() <= 120 && p.green() >= 55 && p.green() <= 90 && p.blue() <= 45;
    };
    int banniere = -1;
    for (int y = f.y() + 300; y < f.bottom() - 60 && banniere < 0; ++y)
        if (ambre(f.x() + 688, y) && ambre(f.x() + 728, y) && ambre(f.x() + 768, y))
            banniere = y;
    ASSERT_GE(banniere, 0) << "the keys section's banner not found";

    etape(QStringLiteral("a key and a second line pasted into the OpenAI row, then Return"));
    c().lancer(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("printf 'sk-parcours\\nGROQ_API_KEY=autre' | xclip -selection clipboard "
                                                     ">/dev/null 2>&1")});
    // xclip serves the text from a child of its own, which may not hold the clipboard yet.
    ASSERT_TRUE(attendreQue(
        [&] {
            return c()
                .lancer(QStringLiteral("xclip"),
                        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                .startsWith(QStringLiteral("sk-parcours"));
        },
        QStringLiteral("the key in the clipboard")));
    // The OpenAI row's field, the first that asks for a key under the banner, read once the page
    // holds still: a single look under load once missed it. Only the rows' trailing part, where
    // the fields stand: read with the rows' texts beside them, a field's dim invitation came out
    // whole at some heights of the banner and in pieces at others.
    const QRect cles(f.x() + 211, banniere, f.width() - 235, f.bottom() - banniere);
    const QRect champs(cles.left() + cles.width() * 3 / 5, cles.top(), cles.width() - cles.width() * 3 / 5,
                       cles.height());
    const std::optional<QRect> lu = aRepos(
        [&]() -> std::optional<QRect> {
            const QRect r = lireMots(champs, {QStringLiteral("coller"), QStringLiteral("la")});
            return r.isNull() ? std::nullopt : std::optional(r);
        },
        QStringLiteral("the « coller la clé… » field under the banner"));
    ASSERT_TRUE(lu) << "no « coller la clé… » field under the banner";
    const QRect champ = *lu;
    cliquer(champ.center().x(), champ.center().y());
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), QStringLiteral("ctrl+v")});
    // The field's invitation stays until it holds text, focused or not.
    ASSERT_TRUE(attendreQue(
        [&] { return lireMots(champ.adjusted(-10, -6, 10, 6), {QStringLiteral("coller")}).isNull(); },
        QStringLiteral("the pasted key in its field")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the pasted key masked")));
    avant = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(attendreDessin(avant, page, QStringLiteral("the page's answer drawn")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page's answer at rest")));
    photo(QStringLiteral("CleRefusee-refus"));
    EXPECT_FALSE(QFile::exists(c().maison + QStringLiteral("/brelvo/.env")));
    // The keys section's banner, where the folded page would show the voice output instead.
    const QImage apres = photo(QStringLiteral("attente"));
    EXPECT_LT(pixelsChanges(avant, apres, QRect(f.x() + 211, banniere, f.width() - 235, 35)), 400)
        << "the keys section folded away";
}

} // namespace
