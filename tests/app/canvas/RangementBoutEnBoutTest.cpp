#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RangementBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        surEcranX(QStringLiteral("1600x1000x24"));
    }
};

// The real cockpit on an X server of its own: Ctrl+L tidies the canvas, the layout trace and
// the performance trace each say so once, and the door lists the scenes of the session file.
TEST_F(RangementBoutEnBout, CtrlLTidiesTheRealCockpit)
{
    wxtest::ecrireFichier(support() + QStringLiteral("/session.json"),
                          wxtest::lireFichier(wxtest::fixture(QStringLiteral("session/deux-scenes.json"))));
    env.insert(QStringLiteral("OV_LAYOUT_DEBUG"), QStringLiteral("1"));
    env.insert(QStringLiteral("WX_PERF"), QStringLiteral("1"));
    demarrer();
    if (HasFatalFailure())
        return;
    const auto lignesPerf = [&](const QByteArray &raison) {
        int n = 0;
        for (const QByteArray &ligne : wxtest::lireFichier(erreurs()).split('\n'))
            if (ligne.contains(R"("e":"layout.choreograph")") && ligne.contains(R"("reason":")" + raison + '"'))
                ++n;
        return n;
    };
    const QString trace = support() + QStringLiteral("/ov_layout_debug.txt");
    const QByteArray rangement = "choreograph reason=tidy-clavier ";
    ASSERT_TRUE(wxtest::lireFichier(trace).contains("choreograph reason=apply-layout "));
    EXPECT_FALSE(wxtest::lireFichier(trace).contains(rangement));

    touches({QStringLiteral("key"), QStringLiteral("ctrl+l")});
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::lireFichier(trace).contains(rangement); }, 20000));
    ASSERT_TRUE(wxtest::attendre([&] { return lignesPerf("tidy-clavier") == 1; }, 5000));

    const QByteArray contenu = wxtest::lireFichier(trace);
    EXPECT_EQ(contenu.count(rangement), 1);
    EXPECT_TRUE(contenu.contains("\n\nchoreograph reason=tidy-clavier W=")) << "each block after an empty line";
    struct stat infos {};
    ASSERT_EQ(::stat(QFile::encodeName(trace).constData(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0600u);

    const Sortie etat = appel({QStringLiteral("etat"), QStringLiteral("--json")});
    EXPECT_EQ(etat.code, 0) << etat.texte.toStdString();
    EXPECT_EQ(etat.data()["scene"].toString(), QStringLiteral("nas · api"));
    EXPECT_EQ(etat.data()["autres_scenes"].toArray(), QJsonArray{QStringLiteral("Scène principale")});
}

} // namespace
