#include "files/ModeleCartesFichiers.h"

#include "files/FichiersStore.h"
#include "platform/OuvreurFichiers.h"
#include "state/HudStore.h"

#include "app/state/EtatDeTest.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Two pinned cards, one of a program an agent wrote; what would be opened is recorded.
class ModeleCartesFichiersTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(fichiers.isValid());
        construire();
        OuvreurFichiers::remplacer([this](const QString &c) {
            ouverts << c;
            return true;
        });
        notes = fichiers.filePath("notes.md");
        script = fichiers.filePath("lance.sh");
        wxtest::ecrireFichier(notes, "# notes\n");
        wxtest::ecrireFichier(script, "#!/bin/sh\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        etat->fichiers().setCartes({{"fichiers.aaaa1111", notes, "Ada", TeinteLanceur::alerte, ContenuApercuCas::Markdown{"# notes\n"}},
                                    {"fichiers.bbbb2222", script, "Ada", TeinteLanceur::alerte, ContenuApercuCas::Code{{"#!/bin/sh"}, false}}});
        modele.setApp(etat.get());
    }
    void TearDown() override
    {
        OuvreurFichiers::remplacer({});
        EtatDeTest::TearDown();
    }
    QTemporaryDir fichiers;
    QString notes, script;
    QStringList ouverts;
    ModeleCartesFichiers modele;
};

TEST_F(ModeleCartesFichiersTest, ACardShowsItsFileAndItsControlsActOnIt)
{
    EXPECT_EQ(modele.ids(), (QStringList{"fichiers.aaaa1111", "fichiers.bbbb2222"}));
    const QVariantMap c = modele.carte("fichiers.aaaa1111");
    EXPECT_EQ(c.value("nom"), QStringLiteral("notes.md"));
    EXPECT_EQ(c.value("infobulle"), QStringLiteral("Aperçu épinglé — produit par Ada"));
    EXPECT_EQ(c.value("accessible"), QStringLiteral("Aperçu épinglé de notes.md"));
    EXPECT_TRUE(modele.carte("fichiers.parti").isEmpty());

    modele.ouvrir("fichiers.aaaa1111");
    modele.ouvrir("fichiers.bbbb2222");
    EXPECT_EQ(ouverts, QStringList{notes}) << "a program is shown, never run";

    modele.copierChemin("fichiers.aaaa1111");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), notes);
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Chemin copié."));

    QSignalSpy change(&modele, &ModeleCartesFichiers::change);
    modele.fermer("fichiers.aaaa1111");
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(modele.ids().first(), QStringLiteral("fichiers.bbbb2222"));
}

} // namespace
