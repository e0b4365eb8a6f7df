#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QRegularExpression>

// A French user whose machine has no French speech model (none ships; it is downloaded once
// chosen): the first push of the voice key says the French model is missing, and the voice page
// shows the local mode as not working, with where the model goes and how to get it.
namespace {

class VoixSansModele : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // The words tesseract reads in `zone`, upper-cased, spaces dropped (small letters lose them).
    QString lu(const QImage &ecran, const QRect &zone)
    {
        return lireImage(
                   ecran.copy(zone).scaled(zone.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"),
                    QStringLiteral("6")})
            .toUpper()
            .remove(QRegularExpression(QStringLiteral("\\s")));
    }
    // Waits until `zone` reads every one of `mots`.
    bool lire(const QRect &zone, const QStringList &mots, const QString &quoi, const QString &nomPhoto)
    {
        QString texte;
        const bool vu = attendreQue(
            [&] {
                texte = lu(photo(nomPhoto), zone);
                for (const QString &m : mots)
                    if (!texte.contains(m))
                        return false;
                return true;
            },
            quoi, 30000);
        EXPECT_TRUE(vu) << "read: " << texte.toStdString();
        return vu;
    }
};

TEST_F(VoixSansModele, TheFirstPushAndTheVoicePageSayTheFrenchModelIsMissing)
{
    passerAccueil();
    etape(QStringLiteral("the push-to-talk key (right Alt) pressed on the canvas"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    // Above the console's line, where the voice's status shows.
    lire(QRect(420, 794, 600, 38),
         {QStringLiteral("INDISPONIBLE"), QStringLiteral("ABSENT"), QStringLiteral("VOIX")},
         QStringLiteral("the console line saying the French model is missing"),
         QStringLiteral("VoixSansModele-appui"));

    etape(QStringLiteral("Ctrl+, : the voice page"));
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect cadre = cadreFenetre(id);
    ASSERT_TRUE(attendreImmobile(cadre, QStringLiteral("the voice page drawn")));
    // The mode section at the top of the page, right of the sidebar: the badge and the warning.
    const QRect section(cadre.x() + 211, cadre.y(), cadre.width() - 211, 360);
    lire(section,
         {QStringLiteral("MODÈLEFRANÇAISABSENT"), QStringLiteral("STTENGINE"), QStringLiteral("PARAKEET"),
          QStringLiteral("MODELES/PARAKEET")},
         QStringLiteral("the badge and the warning of the voice page"),
         QStringLiteral("VoixSansModele-page"));
}

} // namespace
