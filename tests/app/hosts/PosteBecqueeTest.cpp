#include "ImagesDeTest.h"

#include "../state/EtatDeTest.h"
#include "../terminals/SurfaceScriptee.h"

#include "hosts/PosteBecquee.h"
#include "kit/transfer/Becquee.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/ServeurSSH.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

using wxtest::SurfaceScriptee;

QString ecrire(const QString &dossier, const QString &nom, const QByteArray &octets)
{
    QFile f(dossier + u'/' + nom);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
    return f.fileName();
}

QList<QUrl> urls(const QStringList &fichiers)
{
    QList<QUrl> l;
    for (const QString &f : fichiers)
        l.append(QUrl::fromLocalFile(f));
    return l;
}

// A cockpit whose terminals are scripted screens: Merlin, ready on this machine, and Milan,
// whose child has ended. Pasted images go to a private folder under a throw-away runtime dir.
class Depot : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(runtime.isValid() && fichiers.isValid());
        runtimeAvant = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        AppState &app = construire();
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        merlin.preteA = horloge->maintenant();
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        milan.vie = EtatsTerminal::Termine{0};
        SessionTerminal sansSurface = wxtest::session(QStringLiteral("term.3"), QStringLiteral("Mésange"));
        sansSurface.vie = EtatsTerminal::Vivant{};
        app.terminaux().setSessions({merlin, milan, sansSurface});
        app.terminaux().monterSurface(QStringLiteral("term.1"), merlin_);
        app.terminaux().monterSurface(QStringLiteral("term.2"), milan_);
    }
    void TearDown() override
    {
        EtatDeTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", runtimeAvant);
    }
    PosteBecquee &poste() { return PosteBecquee::de(*etat); }
    QString prive() const { return runtime.path() + QStringLiteral("/wexmoor-becquee"); }
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &e : etat->history())
            l.push_front(e.glyph + u' ' + e.text);
        return l;
    }

    QTemporaryDir runtime, fichiers;
    QByteArray runtimeAvant;
    std::shared_ptr<SurfaceScriptee> merlin_ = std::make_shared<SurfaceScriptee>();
    std::shared_ptr<SurfaceScriptee> milan_ = std::make_shared<SurfaceScriptee>();
};

TEST_F(Depot, NothingHappensWithoutAFileASessionOrASurface)
{
    const QString f = ecrire(fichiers.path(), QStringLiteral("a.txt"), "a");
    const QStringList avant = historique();
    struct Cas {
        const char *quoi;
        QList<QUrl> urls;
        QString session;
    };
    const Cas cas[] = {
        {"no file", {}, QStringLiteral("term.1")},
        {"a web link", {QUrl(QStringLiteral("https://example.org/a.png"))}, QStringLiteral("term.1")},
        {"unknown session", urls({f}), QStringLiteral("term.9")},
        {"no surface", urls({f}), QStringLiteral("term.3")},
    };
    for (const Cas &c : cas) {
        poste().deposerBecquee(c.urls, c.session);
        EXPECT_TRUE(merlin_->ecrits.isEmpty()) << c.quoi;
        EXPECT_EQ(etat->fenetres().focusId(), std::nullopt) << c.quoi;
    }
    EXPECT_EQ(historique(), avant);
    EXPECT_EQ(etat->hud().toast(), std::nullopt);

    poste().deposerBecquee(urls({f}), QStringLiteral("term.2"));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("La session Milan est terminée."));
    EXPECT_TRUE(milan_->ecrits.isEmpty());
    EXPECT_EQ(etat->fenetres().focusId(), std::nullopt);
    EXPECT_EQ(historique(), avant);
}

TEST_F(Depot, LocalFilesAreTypedInDropOrderAndImagesShownInline)
{
    const QString plan = ecrire(fichiers.path(), QStringLiteral("plan.md"), "# plan");
    const QByteArray png = wxtest::imageEn("PNG");
    const QString capture = ecrire(fichiers.path(), QStringLiteral("l'écran 1.data"), png);
    const QString faux = ecrire(fichiers.path(), QStringLiteral("faux.png"), "du texte");

    poste().deposerBecquee(urls({plan, capture, faux}), QStringLiteral("term.1"));
    EXPECT_EQ(merlin_->ecrits,
              (QStringList{Becquee::insertion(plan), Becquee::insertion(capture), Becquee::insertion(faux)}));
    EXPECT_TRUE(merlin_->ecrits[1].contains(QStringLiteral("'\\''"))) << "the quote is quoted";
    EXPECT_FALSE(merlin_->ecrits.join(QString()).contains(u'\r'));
    EXPECT_EQ(historique().last(), QStringLiteral("✓ Becquée → Merlin · 3 fichier(s)"));
    EXPECT_GE(merlin_->clavier, 1);
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.1"));
    EXPECT_EQ(etat->terminaux().dernierRegarde(), QStringLiteral("term.1"));
    EXPECT_EQ(etat->terminaux().session(QStringLiteral("term.1"))->becquee, std::nullopt);
    // Only the real image is previewed, 80 columns less two, capped at 40.
    ASSERT_EQ(merlin_->apercus.size(), 1);
    EXPECT_EQ(merlin_->apercus[0].first, png);
    EXPECT_EQ(merlin_->apercus[0].second, 40);
}

TEST_F(Depot, AHeicPhotoReachesTheAgentAsAJpegCopy)
{
    const auto photo = wxtest::heic();
    ASSERT_TRUE(photo) << "libheif has no HEVC encoder here";
    const QString heic = ecrire(fichiers.path(), QStringLiteral("IMG_0042.HEIC"), *photo);
    merlin_->grilleScriptee = {30, 10};

    poste().deposerBecquee(urls({heic}), QStringLiteral("term.1"));
    const QString copie = prive() + QStringLiteral("/becquee-") +
                          QString::number(horloge->maintenant().toSecsSinceEpoch()) +
                          QStringLiteral("-IMG_0042.jpg");
    EXPECT_EQ(merlin_->ecrits, QStringList{Becquee::insertion(copie)});
    QFile f(copie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wxtest::estDeux(QImage::fromData(f.readAll(), "JPEG")));
    ASSERT_EQ(merlin_->apercus.size(), 1);
    EXPECT_TRUE(merlin_->apercus[0].first.startsWith("\x89PNG"));
    EXPECT_EQ(merlin_->apercus[0].second, 28);
}

TEST_F(Depot, APastedImageGoesAsAPrivateFileAndTextPastesAsText)
{
    PosteBecquee::Collage collage{wxtest::imageDeux(), false};
    poste().pressePapiers = [&] { return collage; };
    const QString base =
        prive() + QStringLiteral("/collage-") + QString::number(horloge->maintenant().toSecsSinceEpoch());

    // Two pastes in the same second: two files.
    ASSERT_TRUE(merlin_->collage) << "the terminal asks before it pastes";
    EXPECT_TRUE(merlin_->collage());
    EXPECT_TRUE(poste().collerImageBecquee(QStringLiteral("term.1")));
    EXPECT_EQ(merlin_->ecrits, (QStringList{Becquee::insertion(base + QStringLiteral(".png")),
                                            Becquee::insertion(base + QStringLiteral("-1.png"))}));
    struct stat infos {};
    ASSERT_EQ(::stat(QFile::encodeName(prive()).constData(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(base + QStringLiteral(".png")).constData(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0600u);
    EXPECT_TRUE(wxtest::estDeux(QImage(base + QStringLiteral(".png"))));

    for (const PosteBecquee::Collage &autre :
         {PosteBecquee::Collage{wxtest::imageDeux(), true}, PosteBecquee::Collage{}}) {
        collage = autre;
        EXPECT_FALSE(poste().collerImageBecquee(QStringLiteral("term.1")));
    }
    EXPECT_EQ(merlin_->ecrits.size(), 2);
}

TEST_F(Depot, TheSystemClipboardIsReadForAnImageThenForText)
{
    QClipboard *pp = QGuiApplication::clipboard();
    pp->setImage(wxtest::imageDeux());
    ASSERT_TRUE(wxtest::attendre([&] { return pp->mimeData() && pp->mimeData()->hasImage(); }));
    EXPECT_TRUE(poste().collerImageBecquee(QStringLiteral("term.1")));
    EXPECT_EQ(merlin_->ecrits.size(), 1);

    auto *avecTexte = new QMimeData;
    avecTexte->setImageData(wxtest::imageDeux());
    avecTexte->setText(QStringLiteral("légende"));
    pp->setMimeData(avecTexte);
    ASSERT_TRUE(wxtest::attendre([&] { return pp->mimeData() && pp->mimeData()->hasText(); }));
    EXPECT_FALSE(poste().collerImageBecquee(QStringLiteral("term.1")));
    pp->clear();
    EXPECT_FALSE(poste().collerImageBecquee(QStringLiteral("term.1")));
    EXPECT_EQ(merlin_->ecrits.size(), 1);
}

// Véga runs on the throw-away OpenSSH server "banc".
class DepotDistant : public Depot {
protected:
    void SetUp() override
    {
        if (!serveur.pret())
            GTEST_SKIP() << serveur.erreur().toStdString();
        Depot::SetUp();
        SessionTerminal vega = wxtest::session(QStringLiteral("term.4"), QStringLiteral("Véga"));
        vega.vie = EtatsTerminal::Vivant{};
        vega.preteA = horloge->maintenant();
        vega.hote = HoteSSH{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(),
                            HoteSSH::Origine::fichier};
        QList<SessionTerminal> sessions = etat->terminaux().sessions();
        sessions.append(vega);
        etat->terminaux().setSessions(sessions);
        etat->terminaux().monterSurface(QStringLiteral("term.4"), vega_);
    }
    std::optional<EtatBecquee> becquee() const
    {
        return etat->terminaux().session(QStringLiteral("term.4"))->becquee;
    }
    QString surHote(const QString &nom) const
    {
        return serveur.home() + QStringLiteral("/.harlune/becquee/") + nom;
    }
    QString nomDepose(const QString &nom, int rang) const
    {
        return Becquee::nomDepose(nom, horloge->maintenant(), rang, QTimeZone::systemTimeZone());
    }

    wxtest::ServeurSSH serveur;
    std::shared_ptr<SurfaceScriptee> vega_ = std::make_shared<SurfaceScriptee>();
};

TEST_F(DepotDistant, FilesTravelOneByOneAndTheHostsPathsAreTyped)
{
    const QStringList locaux = {ecrire(fichiers.path(), QStringLiteral("a.txt"), "A"),
                                ecrire(fichiers.path(), QStringLiteral("rapport final.pdf"), "B"),
                                ecrire(fichiers.path(), QStringLiteral("c.png"), wxtest::imageEn("PNG"))};
    poste().deposerBecquee(urls(locaux), QStringLiteral("term.4"));
    EXPECT_EQ(becquee(), EtatBecquee(EtatsBecquee::Envoi{QStringLiteral("a.txt")}));
    EXPECT_EQ(vega_->apercus.size(), 1) << "the preview is local, at once";
    ASSERT_TRUE(wxtest::attendre([&] { return vega_->ecrits.size() == 3; }, 30000))
        << vega_->ecrits.join(u'|').toStdString();

    const QStringList distants = {surHote(nomDepose(QStringLiteral("a.txt"), 0)),
                                  surHote(nomDepose(QStringLiteral("rapport final.pdf"), 1)),
                                  surHote(nomDepose(QStringLiteral("c.png"), 2))};
    EXPECT_TRUE(distants[1].endsWith(QStringLiteral("-1-rapport-final.pdf")));
    EXPECT_TRUE(distants[2].endsWith(QStringLiteral("-2-c.png")));
    QStringList attendus;
    for (const QString &d : distants)
        attendus.append(Becquee::insertion(d));
    EXPECT_EQ(vega_->ecrits, attendus);
    QFile deuxieme(distants[1]);
    ASSERT_TRUE(deuxieme.open(QIODevice::ReadOnly));
    EXPECT_EQ(deuxieme.readAll(), "B");
    EXPECT_EQ(historique().mid(historique().size() - 3),
              (QStringList{QStringLiteral("✓ Becquée → Véga · a.txt sur banc"),
                           QStringLiteral("✓ Becquée → Véga · rapport final.pdf sur banc"),
                           QStringLiteral("✓ Becquée → Véga · c.png sur banc")}));
    EXPECT_EQ(becquee(), std::nullopt);
    EXPECT_GE(vega_->clavier, 3);
}

TEST_F(DepotDistant, ARefusalStaysTwelveSecondsUnlessReplaced)
{
    {
        QFile bouchon(serveur.home() + QStringLiteral("/.harlune"));
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    const QString message = QStringLiteral(
        "a.png n'est pas arrivé — impossible de créer ~/.harlune/becquee sur l'hôte (droits ?)");
    const auto echoue = [&] {
        poste().deposerBecquee(urls({ecrire(fichiers.path(), QStringLiteral("a.png"), "A")}),
                               QStringLiteral("term.4"));
        return wxtest::attendre([&] { return becquee() == EtatBecquee(EtatsBecquee::Echec{message}); },
                                30000);
    };
    ASSERT_TRUE(echoue());
    EXPECT_EQ(historique().last(), QStringLiteral("✕ Becquée refusée · ") + message);
    EXPECT_TRUE(vega_->ecrits.isEmpty());
    horloge->avancer(11999ms);
    EXPECT_EQ(becquee(), EtatBecquee(EtatsBecquee::Echec{message}));
    horloge->avancer(1ms);
    EXPECT_EQ(becquee(), std::nullopt);

    // A newer transfer's state is not cleared by an older failure's clock.
    ASSERT_TRUE(echoue());
    etat->terminaux().modifier(QStringLiteral("term.4"), [](SessionTerminal &s) {
        s.becquee = EtatsBecquee::Retour{QStringLiteral("b.png")};
    });
    horloge->avancer(12s);
    EXPECT_EQ(becquee(), EtatBecquee(EtatsBecquee::Retour{QStringLiteral("b.png")}));
}

TEST_F(DepotDistant, ATerminalClosedWhileItsFileTravelsGetsNothing)
{
    const QString nom = nomDepose(QStringLiteral("a.txt"), 0);
    poste().deposerBecquee(urls({ecrire(fichiers.path(), QStringLiteral("a.txt"), "A")}),
                           QStringLiteral("term.4"));
    const QStringList avant = historique();
    etat->terminaux().oublierSurface(QStringLiteral("term.4"));
    etat->terminaux().setSessions(etat->terminaux().sessions().mid(0, 3));

    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(surHote(nom)); }, 30000))
        << "the file stays on the host";
    // ssh ends right after the file is written: nothing may follow.
    EXPECT_FALSE(wxtest::attendre([&] { return !vega_->ecrits.isEmpty() || historique() != avant; }, 1500));
}

} // namespace
