#include "journeys/Parcours.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// A user whose canvas holds a thousand post-its starts the cockpit: it answers at once, the
// canvas shows the notes once the welcome is gone, a new post-it joins them, and quitting,
// then starting again, keeps every one.
namespace {

constexpr int nombre = 1000;

QString idNote(int i) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0')); }

QJsonArray notesDuFichier(const QString &dossier)
{
    QFile f(dossier + QStringLiteral("/session.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("notes")).toArray();
}

class MillePostits : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            QJsonArray notes;
            // Seconds since 2001: a few days before the test's own time.
            for (int i = 0; i < nombre; ++i)
                notes.append(QJsonObject{{QStringLiteral("id"), idNote(i)},
                                         {QStringLiteral("text"), QStringLiteral("Post-it %1 : relire le module %2").arg(i).arg(i % 37)},
                                         {QStringLiteral("createdAt"), 788000000.0 + i}});
            QDir().mkpath(k.support());
            QFile f(k.support() + QStringLiteral("/session.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("history"), QJsonArray{}},
                                              {QStringLiteral("notes"), notes}})
                        .toJson(QJsonDocument::Compact));
        });
    }

    // The welcome dismissed: the canvas takes its place, and the door answers in its ordinary
    // time while most cards are still being built.
    void quitterAccueil(const QString &nom)
    {
        const QImage accueil = photo(nom + QStringLiteral("-accueil"));
        passerAccueil();
        ASSERT_TRUE(attendreDessin(accueil, QRect(QPoint(0, 0), accueil.size()), QStringLiteral("the canvas instead of the welcome")));
        const auto reponse = c().appel({QStringLiteral("etat")});
        ASSERT_EQ(reponse.code, 0) << reponse.texte.toStdString();
    }

    // The screen at rest (the cards around the view built and their entrance played),
    // photographed as `nom`.
    void attendreRepos(const QString &nom)
    {
        ASSERT_TRUE(attendreImmobile(QRect(QPoint(0, 0), photo(QStringLiteral("attente")).size()),
                                     QStringLiteral("the canvas at rest")));
        photo(nom);
    }

    // The file's notes: the new one first, then the thousand in their order.
    void attendreLesNotes(const QString &nouvelle)
    {
        const QJsonArray notes = notesDuFichier(c().support());
        ASSERT_EQ(notes.size(), nombre + 1);
        EXPECT_EQ(notes[0].toObject().value(QStringLiteral("text")).toString(), nouvelle);
        for (int i = 0; i < nombre; ++i)
            ASSERT_EQ(notes[i + 1].toObject().value(QStringLiteral("id")).toString(), idNote(i)) << i;
    }
};

TEST_F(MillePostits, AThousandPostItsShowAndAreAllKeptAcrossARestart)
{
    etape(QStringLiteral("the door answers while the welcome shows"));
    const auto premier = c().appel({QStringLiteral("etat")}, 8000);
    ASSERT_EQ(premier.code, 0) << premier.texte.toStdString();

    etape(QStringLiteral("the welcome dismissed: the door answers while the cards are built"));
    quitterAccueil(QStringLiteral("MillePostits-canvas"));
    attendreRepos(QStringLiteral("MillePostits-canvas"));

    etape(QStringLiteral("one more post-it through the door"));
    const QString nouvelle = QStringLiteral("Le mille et unième");
    const auto pose = c().appel({QStringLiteral("postit"), nouvelle});
    ASSERT_EQ(pose.code, 0) << pose.texte.toStdString();
    photo(QStringLiteral("MillePostits-nouveau"));

    etape(QStringLiteral("quit: the session holds the thousand and the new one"));
    ASSERT_TRUE(c().arreter());
    attendreLesNotes(nouvelle);

    etape(QStringLiteral("started again, the welcome dismissed and quit at once: still all of them"));
    c().demarrer();
    ASSERT_EQ(c().appel({QStringLiteral("etat")}, 8000).code, 0);
    c().fenetre();
    quitterAccueil(QStringLiteral("MillePostits-relance"));
    // While the cards are built: the quit is not kept waiting behind them.
    ASSERT_TRUE(c().arreter());
    attendreLesNotes(nouvelle);
}

} // namespace
