#include "voice/EcouteLocale.h"

#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "voice/ModelesLocaux.h"

#include "support/EnFrancais.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

EcouteLocale::Situation situation(const char *langue, bool systeme, const char *moteur, bool present)
{
    return {QString::fromLatin1(langue),
            systeme,
            QString::fromLatin1(moteur),
            present,
            QStringLiteral("/etat/modeles/p"),
            QStringLiteral("/conf/Wexmoor.json"),
            QStringLiteral("https://exemple.test/p")};
}

} // namespace

// French is heard only by the chosen model on disk; what is told names the folder, the source
// and, when the model is not even chosen, the setting that chooses it.
TEST(EcouteLocale, TheFrenchModelIsMissingUnlessChosenAndOnDisk)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        const char *nom;
        EcouteLocale::Situation s;
        QStringList dit; // empty: nothing to say
    };
    const QList<Cas> cas{
        {"French, the default recogniser",
         situation("fr", false, "apple", false),
         {"absent", "/etat/modeles/p", "« sttEngine » à « parakeet » dans /conf/Wexmoor.json",
          "https://exemple.test/p"}},
        {"French, the model's files there but not chosen",
         situation("fr", false, "apple", true),
         {"« sttEngine » à « parakeet »"}},
        {"French, Parakeet chosen, not yet downloaded",
         situation("fr", false, "parakeet", false),
         {"absent", "/etat/modeles/p", "télécharge depuis https://exemple.test/p"}},
        {"French, Whisper chosen, not yet downloaded", situation("fr", false, "whisper", false), {"absent"}},
        {"French, Parakeet chosen and on disk", situation("fr", false, "parakeet", true), {}},
        {"French, Whisper chosen and on disk", situation("fr", false, "whisper", true), {}},
        {"French with a system recogniser", situation("fr", true, "apple", false), {}},
        {"English without its recogniser", situation("en", false, "apple", false), {}},
        {"English", situation("en", true, "apple", false), {}},
    };
    for (const Cas &c : cas) {
        const std::optional<QString> e = EcouteLocale::explication(c.s);
        ASSERT_EQ(e.has_value(), !c.dit.isEmpty()) << c.nom << ": " << e.value_or(QString()).toStdString();
        for (const QString &mot : c.dit) {
            EXPECT_TRUE(e->contains(mot))
                << c.nom << ": « " << mot.toStdString() << " » not in " << e->toStdString();
        }
        if (e && c.s.moteur != QLatin1String("apple")) {
            EXPECT_FALSE(e->contains("sttEngine")) << c.nom << ": the model is already chosen";
        }
    }
}

// The machine's situation: the settings file, the chosen model's folder under the state
// directory, and whether its files are all there.
TEST(EcouteLocale, TheMachinesSituationFollowsTheSettingAndTheFiles)
{
    const wxtest::EnFrancais francais;
    auto reglages = UserDefaults::ouvrir();
    const QVariant avant = reglages->value("sttEngine");
    reglages->setValue("sttEngine", "parakeet");
    reglages.reset();
    const ManifesteModele &m = ManifesteModele::parakeet();
    const QString dossier = StateDirectory::url() + "/modeles/" + m.id;
    QDir(dossier).removeRecursively();

    EcouteLocale::Situation s = EcouteLocale::actuelle(false);
    EXPECT_EQ(s.langue, "fr");
    EXPECT_EQ(s.moteur, "parakeet");
    EXPECT_EQ(s.dossier, dossier);
    EXPECT_EQ(s.reglages, UserDefaults::ouvrir()->fileName());
    EXPECT_TRUE(s.source.endsWith(m.chemin)) << s.source.toStdString();
    EXPECT_FALSE(s.modelePresent);
    EXPECT_TRUE(EcouteLocale::explication(s));

    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const FichierModele &f : m.fichiers) {
        QFile fichier(dossier + "/" + f.nom);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("x");
    }
    s = EcouteLocale::actuelle(false);
    EXPECT_TRUE(s.modelePresent);
    EXPECT_FALSE(EcouteLocale::explication(s));

    QDir(dossier).removeRecursively();
    reglages = UserDefaults::ouvrir();
    if (avant.isValid())
        reglages->setValue("sttEngine", avant);
    else
        reglages->remove("sttEngine");
}
