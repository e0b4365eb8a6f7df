#include "app/state/EtatDeTest.h"

#include "cards/Palette.h"
#include "focus/ModeleAmbiancesPanneau.h"
#include "focus/OperationsAmbiance.h"
#include "platform/UserDefaults.h"
#include "scenes/TuilesStore.h"
#include "settings/ThemeApplique.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "shell/ThemeCockpit.h"
#include "state/ApparenceCockpit.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/HudStore.h"

#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <functional>
#include <memory>

namespace {

using namespace OperationsAmbiance;

using wxtest::u8;

class Ambiances : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        const auto r = UserDefaults::ouvrir();
        for (const QString &cle : r->allKeys())
            r->remove(cle);
    }
    // A named theme repaints the whole process and the settings outlive the case: the next
    // tests start from the default theme and empty settings.
    void TearDown() override
    {
        Palette::setTheme(ThemeCouleurs::nuit());
        const auto r = UserDefaults::ouvrir();
        for (const QString &cle : r->allKeys())
            r->remove(cle);
        EtatDeTest::TearDown();
    }
    QVariant reglage(const QString &cle) const { return UserDefaults::ouvrir()->value(cle); }
    QJsonObject avant() const
    {
        return QJsonDocument::fromJson(reglage("ambianceAvant").toString().toUtf8()).object();
    }
    void poser(const QString &cle, const QVariant &valeur) { UserDefaults::ouvrir()->setValue(cle, valeur); }
};

TEST_F(Ambiances, NightRecordsOnlyWhatItChangesAndLeavingPutsItBack)
{
    poser("themeNomme", "encre");
    poser("realtimeTon", "sobre");
    poser("annoncesTaches", true);
    poser("calloutsConversation", true);

    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_EQ(avant(), QJsonDocument::fromJson(R"({"theme":"encre","ton":"sobre","annonces":true})").object());
    EXPECT_EQ(reglage("ambianceCourante").toString(), "nuit");
    EXPECT_EQ(reglage("themeNomme").toString(), "chasse");
    EXPECT_EQ(reglage("annoncesTaches"), QVariant(false));
    EXPECT_FALSE(UserDefaults::ouvrir()->contains("calloutsConversation"));
    EXPECT_EQ(historique().value(0), u8("✓ Ambiance Nuit"));
    EXPECT_EQ(parole->dites.last(), u8("Ambiance Nuit. Je coupe les annonces vocales et la musique."));
    EXPECT_EQ(ambianceCourante(), Ambiance::nuit());

    parole->dites.clear();
    EXPECT_TRUE(quitterAmbiance(*etat));
    EXPECT_EQ(reglage("themeNomme").toString(), "encre");
    EXPECT_EQ(reglage("annoncesTaches"), QVariant(true));
    EXPECT_EQ(reglage("realtimeTon").toString(), "sobre");
    EXPECT_FALSE(UserDefaults::ouvrir()->contains("ambianceCourante"));
    EXPECT_FALSE(UserDefaults::ouvrir()->contains("ambianceAvant"));
    EXPECT_EQ(historique().value(0), u8("✓ Ambiance quittée"));
    EXPECT_EQ(parole->dites.last(), u8("Fin de l'ambiance Nuit. La musique reste où elle est."));

    parole->dites.clear();
    EXPECT_FALSE(quitterAmbiance(*etat));
    EXPECT_EQ(parole->dites, QStringList{u8("Aucune ambiance en cours.")});
}

// Over the epic theme, an ambiance with a theme turns the epic theme off and brings its own
// theme's wallpaper; leaving it brings back the earlier theme with its wallpaper.
TEST_F(Ambiances, AThemeOfAnAmbianceEndsTheEpicThemeAndBringsItsWallpaper)
{
    const QDir fonds(ThemeApplique::dossierFonds());
    ASSERT_TRUE(fonds.mkpath(QStringLiteral(".")));
    const QStringList noms = {QStringLiteral("chasse-accorde.png"), QStringLiteral("encre-accorde.png")};
    // The wallpapers made here are not left to the cases after this one.
    const std::unique_ptr<const QDir, std::function<void(const QDir *)>> menage(&fonds, [&](const QDir *d) {
        for (const QString &nom : noms)
            QFile::remove(d->filePath(nom));
    });
    for (const QString &nom : noms) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        ASSERT_TRUE(image.save(fonds.filePath(nom), "PNG"));
    }
    const auto fond = [&] {
        const auto &url = etat->apparence().wallpaperURL();
        return url ? QFileInfo(url->toLocalFile()).fileName() : QString();
    };
    poser("themeNomme", "encre");
    ThemeCockpit::setTheme(*etat, true);
    ASSERT_TRUE(etat->apparence().themeRPG());

    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_FALSE(etat->apparence().themeRPG());
    EXPECT_EQ(reglage("themeRPG"), QVariant(false));
    EXPECT_EQ(Palette::theme(), ThemeCouleurs::chasse());
    EXPECT_EQ(fond(), QStringLiteral("chasse-accorde.png"));
    EXPECT_FALSE(historique().join(u'\n').contains(u8("Fond introuvable"))) << historique().join(u'\n').toStdString();

    EXPECT_EQ(avant(), QJsonDocument::fromJson(R"({"theme":"encre","annonces":true,"epopee":true})").object());

    // Leaving puts back what showed before: the epic theme, over the named theme it stood on.
    EXPECT_TRUE(quitterAmbiance(*etat));
    EXPECT_TRUE(etat->apparence().themeRPG());
    EXPECT_EQ(reglage("themeRPG"), QVariant(true));
    EXPECT_EQ(Palette::theme(), ThemeCouleurs::epopee());
    EXPECT_EQ(reglage("themeNomme").toString(), "encre");
    ThemeCockpit::setTheme(*etat, false);
    ASSERT_TRUE(ThemeApplique::themeNommeCourant());
    EXPECT_EQ(Palette::theme(), ThemeApplique::themeNommeCourant()->couleurs) << "the epic theme off, the named one shows";
    EXPECT_EQ(fond(), QStringLiteral("encre-accorde.png"));

    // Without the epic theme before it, leaving leaves it off.
    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_FALSE(avant().contains(QStringLiteral("epopee")));
    EXPECT_TRUE(quitterAmbiance(*etat));
    EXPECT_FALSE(etat->apparence().themeRPG());
    EXPECT_EQ(fond(), QStringLiteral("encre-accorde.png"));
}

TEST_F(Ambiances, AChainIsUndoneToWhatWasThereBeforeItsFirstAmbiance)
{
    poser("themeNomme", "aurore");
    appliquerAmbiance(*etat, Ambiance::sprint());
    const QJsonObject premier = avant();
    appliquerAmbiance(*etat, Ambiance::dejante());
    appliquerAmbiance(*etat, Ambiance::dejante());
    EXPECT_EQ(avant(), premier) << "only the first ambiance records";
    EXPECT_EQ(reglage("realtimeTon").toString(), "dejante");
    EXPECT_TRUE(parole->dites.last().endsWith(u8("Le registre prendra à la prochaine session vocale.")));

    quitterAmbiance(*etat);
    EXPECT_EQ(reglage("themeNomme").toString(), "aurore");
    // No register was stored before the chain: leaving stores the plain one.
    EXPECT_EQ(reglage("realtimeTon").toString(), "sobre");
}

TEST_F(Ambiances, AnUnreadableBeforeStateIsSaidAndTheAmbianceStillEnds)
{
    for (const char *corrompu : {"{pas du json", "[1,2]", R"({"theme":12})"}) {
        appliquerAmbiance(*etat, Ambiance::dejante());
        poser("ambianceAvant", QString::fromUtf8(corrompu));
        parole->dites.clear();
        EXPECT_TRUE(quitterAmbiance(*etat)) << corrompu;
        EXPECT_TRUE(historique().contains(u8("✕ Les réglages d'avant l'ambiance étaient illisibles : rien n'est remis.")))
            << corrompu;
        EXPECT_EQ(reglage("realtimeTon").toString(), "sobre");
        EXPECT_FALSE(UserDefaults::ouvrir()->contains("ambianceCourante"));
        EXPECT_FALSE(UserDefaults::ouvrir()->contains("ambianceAvant"));
        EXPECT_EQ(parole->dites.last(), u8("Fin de l'ambiance Déjanté. La musique reste où elle est."));
    }
}

TEST_F(Ambiances, MusicStartsOnlyWhenTheFocusTileIsHidden)
{
    // Shown: the order changes the volume or pauses, never starts new music.
    TuilesUtilitaires::setFocus(*etat, true);
    MusiqueAmbianceReglage::poser(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), Ambiance::sprint());
    appliquerAmbiance(*etat, Ambiance::sprint());
    ASSERT_TRUE(etat->tuiles().ordreMusique());
    EXPECT_EQ(etat->tuiles().ordreMusique()->commande, CommandeMusique{CommandeMusique::Volume{55}});
    EXPECT_FALSE(etat->tuiles().pendingYouTube());
    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_EQ(etat->tuiles().ordreMusique()->commande, CommandeMusique{CommandeMusique::Pause{}});
    quitterAmbiance(*etat);
    TuilesUtilitaires::setFocus(*etat, false);

    // Hidden: the user's link opens at the order's volume; a cut order opens it without one.
    appliquerAmbiance(*etat, Ambiance::sprint());
    EXPECT_EQ(etat->tuiles().pendingYouTube(), CibleYouTube::video("dQw4w9WgXcQ"));
    EXPECT_EQ(etat->tuiles().volumeMusiqueALOuverture, 55);
    quitterAmbiance(*etat);
    etat->tuiles().setPendingYouTube(std::nullopt);
    etat->tuiles().volumeMusiqueALOuverture.reset();
    TuilesUtilitaires::setFocus(*etat, false);
    MusiqueAmbianceReglage::poser(QStringLiteral("https://youtu.be/aBcDeFgHiJ1"), Ambiance::nuit());
    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_EQ(etat->tuiles().pendingYouTube(), CibleYouTube::video("aBcDeFgHiJ1"));
    EXPECT_EQ(etat->tuiles().volumeMusiqueALOuverture, std::nullopt);
    quitterAmbiance(*etat);
    etat->tuiles().setPendingYouTube(std::nullopt);
    TuilesUtilitaires::setFocus(*etat, false);

    // Without a choice, a cut order starts nothing; a launch searches its own words.
    MusiqueAmbianceReglage::poser(std::nullopt, Ambiance::nuit());
    appliquerAmbiance(*etat, Ambiance::nuit());
    EXPECT_FALSE(etat->tuiles().pendingYouTube());
    EXPECT_FALSE(etat->tuiles().focusVisible());
    quitterAmbiance(*etat);
    appliquerAmbiance(*etat, Ambiance::dejante());
    EXPECT_EQ(etat->tuiles().volumeMusiqueALOuverture, 80);
    EXPECT_EQ(etat->hud().toast(), u8("Ambiance Déjanté. Le registre prendra à la prochaine session vocale."));
    EXPECT_TRUE(historique().contains(u8("✓ Ambiance Déjanté")));
}

TEST_F(Ambiances, PinningKeepsThePlayingLinkTrimmedForTheCurrentAmbiance)
{
    EXPECT_FALSE(epinglerMusiqueALAmbiance(*etat));
    EXPECT_EQ(parole->dites.last(), u8("Aucune ambiance en cours — posez-en une, puis réessayez."));
    appliquerAmbiance(*etat, Ambiance::demo());
    for (const std::optional<QString> &rien : {std::optional<QString>(), std::optional<QString>("  ")}) {
        etat->tuiles().musiqueEnCours = rien;
        EXPECT_FALSE(epinglerMusiqueALAmbiance(*etat));
        EXPECT_EQ(parole->dites.last(), u8("Rien ne joue — lancez une musique, puis réessayez."));
    }
    EXPECT_FALSE(MusiqueAmbianceReglage::surcharge(Ambiance::demo()));
    etat->tuiles().musiqueEnCours = QStringLiteral("  https://youtu.be/dQw4w9WgXcQ \n");
    EXPECT_TRUE(epinglerMusiqueALAmbiance(*etat));
    EXPECT_EQ(reglage("ambiance.musique.demo").toString(), "https://youtu.be/dQw4w9WgXcQ");
    EXPECT_EQ(historique().value(0), u8("✓ Musique de l'ambiance Démo"));
    EXPECT_EQ(parole->dites.last(), u8("C'est noté : cette musique repartira avec l'ambiance Démo."));
}

TEST_F(Ambiances, SentencesAndOriginsFollowThePreset)
{
    EXPECT_EQ(PhrasesAmbiance::posee(Ambiance::sprint()), "Ambiance Sprint.");
    EXPECT_EQ(PhrasesAmbiance::quittee(Ambiance::sprint(), false), u8("Fin de l'ambiance Sprint."));
    struct Cas {
        const Ambiance &a;
        std::optional<QString> choix;
        const char *origine;
    };
    const Cas cas[] = {
        {Ambiance::sprint(), std::nullopt, "Défaut : lofi hip hop radio beats to study to"},
        {Ambiance::sprint(), QStringLiteral("jazz"), "Votre choix."},
        {Ambiance::nuit(), std::nullopt, "Cette ambiance ne lance pas de musique."},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MusiqueAmbianceReglage::origine(c.a, c.choix), u8(c.origine));
    EXPECT_EQ(MusiqueAmbianceReglage::quete(Ambiance::nuit(), std::nullopt), std::nullopt);
    EXPECT_EQ(MusiqueAmbianceReglage::quete(Ambiance::nuit(), QStringLiteral(" jazz ")), "jazz");
}

// The kit keeps a preset's texts in French: in English each one the user sees or hears reads
// in English, wherever it shows, and in French it stands as the kit gives it.
TEST_F(Ambiances, APresetsTextsReadInTheInterfaceLanguage)
{
    const std::optional<AppLanguage> avant = Langue::override();
    // Names that read the same in both languages.
    const QStringList memesEnAnglais{"Sprint"};
    for (const Ambiance &a : Ambiance::toutes()) {
        SCOPED_TRACE(a.id.toStdString());
        struct Texte {
            QString francais;
            std::function<QString(const Ambiance &)> montre;
        };
        QList<Texte> textes{{a.titre, PhrasesAmbiance::titre}, {a.detail, PhrasesAmbiance::detail}};
        for (const QString &e : a.eteint)
            textes.append({e, [e](const Ambiance &) { return L(e); }});
        for (const Texte &t : textes) {
            Langue::setOverride(AppLanguage::Fr);
            EXPECT_EQ(t.montre(a), t.francais);
            Langue::setOverride(AppLanguage::En);
            const QString anglais = t.montre(a);
            EXPECT_FALSE(anglais.isEmpty());
            if (!memesEnAnglais.contains(t.francais)) {
                EXPECT_NE(anglais, t.francais) << t.francais.toStdString();
            }
        }
    }
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(PhrasesAmbiance::eteint(Ambiance::nuit()), "spoken announcements and the music");
    EXPECT_EQ(PhrasesAmbiance::posee(Ambiance::nuit()),
              "Ambiance Night. I'm switching off spoken announcements and the music.");
    EXPECT_EQ(PhrasesAmbiance::quittee(Ambiance::dejante(), true),
              "End of the Unhinged ambiance. The music stays as it is.");
    appliquerAmbiance(*etat, Ambiance::demo());
    EXPECT_EQ(historique().value(0), u8("✓ Ambiance Demo"));
    QStringList segments;
    for (const QVariant &p : ModeleAmbiancesPanneau().presets())
        segments.append(p.toMap().value("titre").toString());
    EXPECT_EQ(segments, (QStringList{"Sprint", "Night", "Demo", "Unhinged"}));
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(PhrasesAmbiance::posee(Ambiance::nuit()),
              u8("Ambiance Nuit. Je coupe les annonces vocales et la musique."));
    Langue::setOverride(avant);
}

} // namespace
