#include "journeys/Parcours.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wxtest {

std::unique_ptr<CockpitReel> Parcours::s_cockpit;

namespace {

QString nomDuCas()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->test_suite_name()) + u'.' + QString::fromLatin1(info->name())
                : QString();
}

} // namespace

void Parcours::ouvrirCockpit(std::initializer_list<const char *> outils,
                             const std::function<void(CockpitReel &)> &avant)
{
    s_cockpit = std::make_unique<CockpitReel>();
    CockpitReel &k = *s_cockpit;
    k.preparer();
    k.surEcranX(QStringLiteral("1440x900x24"));
    if (k.affichage.isEmpty())
        return;
    if (outils.size())
        k.installerAgents(outils);
    if (avant)
        avant(k);
    // The companion's orb breathes at rest, and journeys wait for a still screen: they meet the
    // microphone button at the bar's end unless their set-up turns the companion on.
    const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
    QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
    if (!valeurs.contains(QStringLiteral("wx.compagnon"))) {
        valeurs.insert(QStringLiteral("wx.compagnon"), false);
        wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
    }
    // For `passerAccueil`.
    k.env.insert(QStringLiteral("WX_TRACE_ACCUEIL"), QStringLiteral("1"));
    k.demarrer();
    k.fenetre();
}

void Parcours::TearDownTestSuite()
{
    if (s_cockpit)
        s_cockpit->fermer();
    s_cockpit.reset();
}

void Parcours::SetUp()
{
    if (!s_cockpit || s_cockpit->affichage.isEmpty())
        GTEST_SKIP()
            << "no X server for the journeys (Xvfb and xdotool come with scripts/install-deps --tests)";
    ASSERT_TRUE(pret()) << "the cockpit is not running (it stopped in an earlier case of this journey, "
                        << s_cockpit->commentFini().toStdString() << ")";
}

void Parcours::TearDown()
{
    if (!s_cockpit || s_cockpit->affichage.isEmpty())
        return;
    const QString nom = nomDuCas();
    s_cockpit->ecrirePhotosEnAttente();
    if (HasFailure()) {
        photo(nom + QStringLiteral("-echec"));
        std::fprintf(stderr,
                     "\n=== journey %s failed at the step: %s\n=== what the user saw: %s/%s-echec.png\n",
                     qPrintable(nom), qPrintable(etape_), qPrintable(dossierArtefacts()), qPrintable(nom));
        // What the cockpit said meanwhile: a failure seen once is read from there.
        const QByteArray erreurs = wxtest::lireFichier(s_cockpit->erreurs());
        if (!pret())
            std::fprintf(stderr, "=== the cockpit is no longer running: %s\n", qPrintable(s_cockpit->commentFini()));
        std::fprintf(stderr, "=== the cockpit's standard error (end) ===\n%s\n",
                     erreurs.right(4000).constData());
    } else if (pret()) {
        photo(nom);
    }
}

void Parcours::etape(const QString &quoi)
{
    etape_ = quoi;
    std::fprintf(stderr, "[journey %s] %s\n", qPrintable(nomDuCas()), qPrintable(quoi));
}

void Parcours::touches(const QString &suite)
{
    c().touches(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
                suite.split(u' ', Qt::SkipEmptyParts));
}

void Parcours::taper(const QString &texte)
{
    c().touches({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), texte});
}

bool Parcours::choisirDansLaPalette(const QString &mots)
{
    cliquer(560, 860);
    const QImage sansPalette = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+k"));
    // The palette's rows grow above the console's field. Watched down to where they rest: a busy
    // machine may draw no frame of the opening higher up, only the open palette.
    const QRect rangees(240, 560, 960, 280);
    if (!attendreDessin(sansPalette, QRect(240, 60, 960, 780), QStringLiteral("the palette open")) ||
        !attendreImmobile(rangees, QStringLiteral("the palette still")))
        return false;
    const QImage catalogue = photo(QStringLiteral("attente"));
    taper(mots);
    // A Tab before the filtered row shows moves the focus to the cards instead.
    if (!attendreDessin(catalogue, rangees, QStringLiteral("the palette filtered")) ||
        !attendreImmobile(rangees, QStringLiteral("the filtered palette still")))
        return false;
    touches(QStringLiteral("Tab Return"));
    return true;
}

bool Parcours::paletteAvec(const QString &mots, const QRect &rangees)
{
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+k"));
    taper(mots);
    // The field's words, left of its Ctrl+K badge, read as one line.
    const QRect champ(276, 846, 480, 28);
    const QString attendu = mots.simplified().toUpper();
    if (!attendreQue(
            [&] {
                const QImage ecran = photo(QStringLiteral("attente"));
                return lireImage(ecran.copy(champ).scaled(champ.size() * 3, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation),
                                 {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"),
                                  QStringLiteral("7")})
                    .simplified()
                    .toUpper()
                    .contains(attendu);
            },
            QStringLiteral("« %1 » whole in the palette's field").arg(mots)))
        return false;
    return attendreImmobile(rangees, QStringLiteral("the palette's rows for « %1 » at rest").arg(mots));
}

void Parcours::cliquer(int x, int y)
{
    c().cliquer({x, y});
}

void Parcours::commander(const QString &texte)
{
    // The console's field, in the bar at the bottom of the window.
    cliquer(560, 860);
    taper(texte);
    touches(QStringLiteral("Return"));
}

QString Parcours::lireImage(const QImage &image, const QStringList &options)
{
    if (image.isNull())
        return {};
    static QHash<QByteArray, QString> lues;
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        empreinte.addData(
            QByteArrayView(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 4));
    const QByteArray cle = QByteArray::number(rgb.width()) + 'x' + QByteArray::number(rgb.height()) + ' ' +
                           empreinte.result() + ' ' + options.join(u'\t').toUtf8();
    if (const auto lue = lues.constFind(cle); lue != lues.cend())
        return *lue;
    const QString chemin = c().racine.filePath(QStringLiteral("ocr.png"));
    if (!image.save(chemin))
        return {};
    // One thread: tesseract's spinning worker threads crawl on a machine whose cores are all busy.
    QProcess p;
    p.setProcessEnvironment(c().env);
    p.start(QStringLiteral("env"),
            QStringList{QStringLiteral("OMP_THREAD_LIMIT=1"), QStringLiteral("tesseract"), chemin,
                        QStringLiteral("stdout")} +
                options);
    const bool lu = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    // Only a whole reading is kept: one cut short would be given again for a picture it never read.
    if (lu)
        lues.insert(cle, texte);
    return texte;
}

QRect Parcours::lireMots(const QRect &zone, const QStringList &mots, const QString &langue)
{
    const QString tsv = lireImage(photo(QStringLiteral("attente")).copy(zone).scaled(zone.size() * 2),
                                  {QStringLiteral("-l"), langue, QStringLiteral("tsv")});
    struct Mot {
        QString texte;
        QRect boite;
    };
    QList<Mot> lus;
    for (const QString &ligne : tsv.split(u'\n')) {
        const QStringList c = ligne.split(u'\t');
        if (c.size() < 12 || c[0] != u"5" || c[11].trimmed().isEmpty())
            continue;
        lus.append(
            {c[11].trimmed(), QRect(c[6].toInt() / 2, c[7].toInt() / 2, c[8].toInt() / 2, c[9].toInt() / 2)});
    }
    // A field's edge read as a brace or a bar stuck to the word beside it is not part of it.
    const auto nu = [](QString mot) {
        while (!mot.isEmpty() && !mot.front().isLetterOrNumber())
            mot.remove(0, 1);
        while (!mot.isEmpty() && !mot.back().isLetterOrNumber())
            mot.chop(1);
        return mot;
    };
    for (qsizetype i = 0; i + mots.size() <= lus.size(); ++i) {
        bool tous = true;
        QRect boite;
        for (qsizetype j = 0; j < mots.size() && tous; ++j) {
            const QString voulu = nu(mots[j]);
            tous = voulu.isEmpty() ? lus[i + j].texte == mots[j]
                                   : nu(lus[i + j].texte).compare(voulu, Qt::CaseInsensitive) == 0;
            boite = boite.united(lus[i + j].boite);
        }
        if (tous)
            return boite.translated(zone.topLeft());
    }
    return {};
}

void Parcours::passerAccueil()
{
    // The cockpit says when its welcome holds the keyboard and when a frame without it is on
    // screen: an Escape sent before the first is lost, and a photo taken before the second may
    // hold the welcome fading out.
    static const QRegularExpression trace(QStringLiteral("^\\[accueil\\] (ouvert|parti)$"),
                                          QRegularExpression::MultilineOption);
    const auto derniere = [] {
        QString mot;
        for (auto it = trace.globalMatch(erreursDepuis(0)); it.hasNext();)
            mot = it.next().captured(1);
        return mot;
    };
    if (derniere().isEmpty() && !attendreQue([&] { return !derniere().isEmpty(); }, QStringLiteral("the welcome shown")))
        return;
    const bool montre = derniere() == u"ouvert";
    touches(QStringLiteral("Escape"));
    if (montre)
        attendreQue([&] { return derniere() == u"parti"; }, QStringLiteral("the welcome gone"));
}

QJsonObject Parcours::etat()
{
    return c().appel({QStringLiteral("etat"), QStringLiteral("--json")}, 20000).data();
}

void Parcours::depotLigneDouzeChangee(const QString &dossier)
{
    QByteArray vingt;
    for (int i = 1; i <= 20; ++i)
        vingt += "ligne " + QByteArray::number(i) + "\n";
    wxtest::depotGit(dossier, {{QStringLiteral("src/main.cpp"), vingt}});
    wxtest::ecrireFichier(dossier + QStringLiteral("/src/main.cpp"),
                          QByteArray(vingt).replace("ligne 12\n", "ligne douze\n"));
}

bool Parcours::ouvrirAdaDans(const QString &dossier)
{
    etape(QStringLiteral("the next agent called Ada, opened in the repository"));
    if (c().appel({QStringLiteral("nommage"), QStringLiteral("Ada")}).code != 0) {
        ADD_FAILURE() << "nommage Ada refused";
        return false;
    }
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"),
                                   QStringLiteral("claude"), QStringLiteral("--dossier"), dossier});
    if (ouvert.code != 0) {
        ADD_FAILURE() << ouvert.texte.toStdString();
        return false;
    }
    return premierAgentPret(QStringLiteral("Ada's prompt in her pane")) == QStringLiteral("Ada");
}

QString Parcours::premierAgentPret(const QString &quoi, int ms)
{
    QString nom;
    const bool vu = attendreQue(
        [&] {
            const auto liste = agents();
            nom = liste.isEmpty() ? QString() : liste.first().first;
            return !nom.isEmpty() && ecranDe(nom).contains(QStringLiteral("Faux agent pret"));
        },
        quoi, ms);
    return vu ? nom : QString();
}

QString Parcours::nouvelAgent(const QStringList &connus)
{
    QString nom;
    const bool vu = attendreQue(
        [&] {
            for (const auto &[n, tmux] : agents())
                if (!connus.contains(n)) {
                    nom = n;
                    return ecranDe(n).contains(QStringLiteral("Faux agent pret"));
                }
            return false;
        },
        QStringLiteral("a new agent with its prompt in its pane"));
    return vu ? nom : QString();
}

QString Parcours::activiteDe(const QString &nom)
{
    return agent(nom).value(QStringLiteral("activite")).toString();
}

QJsonObject Parcours::agent(const QString &nom)
{
    for (const QJsonValue &a : etat().value(QStringLiteral("agents")).toArray())
        if (a.toObject().value(QStringLiteral("nom")).toString() == nom)
            return a.toObject();
    return {};
}

QJsonArray Parcours::enAttente(const QString &nom)
{
    return agent(nom).value(QStringLiteral("en_attente")).toArray();
}

QString Parcours::ouvrirParLaPorte(const QString &cli, const QString &ecran, const QStringList &options,
                                   int ms)
{
    QStringList connus;
    for (const auto &[n, t] : agents())
        connus << n;
    const auto sortie =
        c().appel(QStringList{QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), cli} + options);
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    QString nom;
    attendreQue(
        [&] {
            for (const auto &[n, t] : agents())
                if (!connus.contains(n)) {
                    nom = n;
                    return ecranDe(n).contains(ecran);
                }
            return false;
        },
        QStringLiteral("a new %1 showing « %2 »").arg(cli, ecran), ms);
    return nom;
}

QList<QPair<QString, QString>> Parcours::agents()
{
    QList<QPair<QString, QString>> liste;
    for (const QJsonValue &t : etat().value(QStringLiteral("agents")).toArray()) {
        const QJsonObject o = t.toObject();
        liste.append({o.value(QStringLiteral("nom")).toString(), o.value(QStringLiteral("tmux")).toString()});
    }
    return liste;
}

QString Parcours::tmuxDe(const QString &nom)
{
    for (const auto &[n, t] : agents())
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

QString Parcours::ecranDe(const QString &nom)
{
    const QString session = tmuxDe(nom);
    if (session.isEmpty())
        return {};
    return c().tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"),
                     QStringLiteral("-t"), session});
}

bool Parcours::attendreQue(const std::function<bool()> &condition, const QString &quoi, int ms)
{
    if (attendre(condition, ms))
        return true;
    ADD_FAILURE() << "after " << ms / 1000.0 << " s, still not: " << quoi.toStdString();
    return false;
}

bool Parcours::attendreDessin(const QImage &avant, const QRect &zone, const QString &quoi, int ms)
{
    if (!attendreQue(
            [&] {
                const QImage maintenant = photo(QStringLiteral("attente"));
                return !maintenant.isNull() && !avant.isNull() && maintenant.copy(zone) != avant.copy(zone);
            },
            quoi, ms))
        return false;
    // The first change may be a frame of its arrival (a menu's frame before its rows): the
    // caller's next look is of it drawn, or of its motion after a second.
    auraRepos(zone, 150, 1000);
    return true;
}

QList<QRect> Parcours::revueDansFichiers(const QString &agent, const QString &fichier, const QString &prefixe,
                                         QImage &revue)
{
    const auto ordonner = [&](const QString &ordre) {
        etape(QStringLiteral("« %1 » given as a typed order").arg(ordre));
        const auto sortie = c().appel({QStringLiteral("commande"), ordre});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    };
    const QRect inspecteur = inspecteurFichiers();
    const QRect arbre(725, 170, 300, 100);
    const auto vert = [](QRgb p) { return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 20; };
    ordonner(QStringLiteral("montre les fichiers de ") + agent);
    const QString dit = QStringLiteral("Les fichiers de %1.").arg(agent);
    if (!attendreQue([&] { return c().ditsParLaVoix().contains(dit); },
                     QStringLiteral("« %1 » said").arg(dit)))
        return {};
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the Files window at rest"));
    const QImage fenetre = photo(prefixe + QStringLiteral("-fichiers"));
    etape(QStringLiteral("the first folder opened in the Files window"));
    cliquer(765, 199);
    if (!attendreDessin(fenetre, arbre, QStringLiteral("the folder's files under it")))
        return {};
    attendreImmobile(arbre, QStringLiteral("the tree at rest"));
    const QImage deplie = photo(prefixe + QStringLiteral("-deplie"));
    ordonner(QStringLiteral("ouvre ") + fichier);
    if (!attendreDessin(deplie, inspecteur, QStringLiteral("the preview of %1").arg(fichier)))
        return {};
    attendreImmobile(inspecteur, QStringLiteral("the preview at rest"));
    const QImage apercu = photo(prefixe + QStringLiteral("-apercu"));

    etape(QStringLiteral("the preview's Revue button pressed"));
    // The first of the preview bar's four buttons, shown by its symbol alone at this width.
    cliquer(1324, 180);
    if (!attendreDessin(apercu, inspecteur, QStringLiteral("the diff review")))
        return {};
    QList<QRect> verts;
    if (!attendreQue(
            [&] {
                revue = photo(prefixe + QStringLiteral("-revue"));
                verts = taches(revue, inspecteur, vert, 20);
                return !verts.isEmpty();
            },
            QStringLiteral("the added lines drawn in green")))
        return {};
    attendreImmobile(inspecteur, QStringLiteral("the review at rest"));
    return verts;
}

namespace {

bool sarcelleRevue(QRgb p)
{
    return qBlue(p) > qRed(p) + 50 && qGreen(p) > qRed(p) + 40;
}

// The inspector's inner right edge: left of the Files window's border, a teal column down its
// height. A patch sought up to the window's edge joins that border, and its centre then says
// nothing of where the patch's own control lies.
int bordInterieurFichiers(const QImage &img, const QRect &z)
{
    for (int x = std::min(img.width() - 1, z.right() + 10); x > z.center().x(); --x) {
        int teintes = 0;
        for (int y = z.top(); y <= z.bottom(); ++y)
            teintes += sarcelleRevue(img.pixel(x, y)) ? 1 : 0;
        if (teintes > z.height() * 3 / 4)
            return x - 3;
    }
    return z.right();
}

// "Ajouter au panier", the accent text under the comment's field: the teal pixels of the rows
// just below the field's lower border (the lowest teal line under `ajout`, the line being
// commented), left of the window's border. Found by rows, not by patches: with some fonts the
// text comes within a few pixels of that border and a patch joins the two.
QRect boutonAjouterAuPanier(const QImage &img, const QRect &inspecteur, const QRect &ajout)
{
    const int droite = bordInterieurFichiers(img, inspecteur);
    int bord = -1;
    for (int y = ajout.bottom() + 20; y < std::min(img.height(), ajout.bottom() + 100); ++y) {
        int teintes = 0;
        for (int x = 1000; x < droite; ++x)
            teintes += sarcelleRevue(img.pixel(x, y)) ? 1 : 0;
        if (teintes > 150)
            bord = y;
    }
    QRect texte;
    if (bord < 0)
        return texte;
    for (int y = bord + 2; y < std::min(img.height(), bord + 36); ++y)
        for (int x = 1000; x < droite; ++x)
            if (sarcelleRevue(img.pixel(x, y)))
                texte |= QRect(x, y, 1, 1);
    return texte;
}

} // namespace

std::optional<QImage> Parcours::commenterAuPanier(const QImage &revue, const QRect &ajout,
                                                  const QString &commentaire, const QString &prefixe)
{
    const QRect inspecteur = inspecteurFichiers();
    etape(QStringLiteral("the added line clicked and commented"));
    cliquer(1250, ajout.center().y());
    if (!attendreDessin(revue, QRect(1000, ajout.bottom() + 2, 430, 90), QStringLiteral("the comment entry")))
        return std::nullopt;
    attendreImmobile(inspecteur, QStringLiteral("the entry at rest"));
    taper(commentaire);
    attendreImmobile(inspecteur, QStringLiteral("the typed comment"));
    const QImage saisie = photo(prefixe + QStringLiteral("-commentaire"));
    const QRect ajouter = boutonAjouterAuPanier(saisie, inspecteur, ajout);
    if (ajouter.isEmpty()) {
        ADD_FAILURE() << "no accent button under the entry";
        return std::nullopt;
    }
    cliquer(ajouter.center().x(), ajouter.center().y());
    if (!attendreDessin(saisie, QRect(1000, 160, 430, 80),
                        QStringLiteral("the basket badge and the send pill")))
        return std::nullopt;
    attendreImmobile(inspecteur, QStringLiteral("the header at rest"));
    return photo(prefixe + QStringLiteral("-panier"));
}

bool Parcours::pastilleRevue(QRgb p)
{
    return sarcelleRevue(p);
}

bool Parcours::commenterEtEnvoyer(const QImage &revue, const QRect &ajout, const QString &commentaire,
                                  const QString &agent, const QString &prefixe)
{
    const QRect inspecteur = inspecteurFichiers();
    const std::optional<QImage> enPanier = commenterAuPanier(revue, ajout, commentaire, prefixe);
    if (!enPanier)
        return false;
    const QImage &panier = *enPanier;

    etape(QStringLiteral("the send pill pressed: the review goes to %1").arg(agent));
    const QList<QRect> pilules = taches(
        panier, QRect(1000, 190, bordInterieurFichiers(panier, inspecteur) - 1000, 40), sarcelleRevue, 15);
    if (pilules.isEmpty()) {
        ADD_FAILURE() << "no send pill";
        return false;
    }
    QRect envoyer = pilules.first();
    for (const QRect &r : pilules)
        if (r.right() > envoyer.right())
            envoyer = r;
    cliquer(envoyer.center().x() - 10, envoyer.center().y());
    const QString envoyee = QStringLiteral("✓ Revue → %1 · 1 commentaire(s)").arg(agent);
    if (!attendreQue([&] { return c().historique().contains(envoyee); },
                     QStringLiteral("the sent review in the history"))) {
        ADD_FAILURE() << c().historique().mid(0, 8).join(u'\n').toStdString();
        return false;
    }
    return true;
}

namespace {

bool bleuDeMenu(const QImage &ecran, int x, int y)
{
    const QColor c = ecran.pixelColor(x, y);
    return c.blue() > 170 && c.red() < 100;
}

} // namespace

bool Parcours::survolerRangee(int x, int y, const QString &quoi)
{
    // A lit row is blue across; its top band holds no text.
    const auto eclaire = [&] {
        const QImage ecran = photo(QStringLiteral("attente"));
        int n = 0;
        for (int i = std::max(0, x - 40); i < std::min(ecran.width(), x + 100); ++i)
            n += bleuDeMenu(ecran, i, y - 10);
        return n > 100;
    };
    int pas = 0;
    return attendreQue(
        [&] {
            c().xdo({QStringLiteral("mousemove"), QString::number(x + pas++ % 2), QString::number(y)});
            return eclaire();
        },
        quoi + QStringLiteral(" lit under the pointer"));
}

bool Parcours::langueParLeMenu(int rang, const QString &quoi, const QRect &titres)
{
    etape(QStringLiteral("Harlune ▸ Langue ▸ ") + quoi);
    const QImage avant = photo(QStringLiteral("attente"));
    cliquer(28, 12);
    if (!attendreDessin(avant, QRect(0, hautBarreMenu + 2, 180, hautRangeeMenu),
                        QStringLiteral("the Harlune menu open")))
        return false;
    const QImage ouvert = photo(QStringLiteral("attente"));
    if (!survolerRangee(45, yLangueMenu, QStringLiteral("Langue")))
        return false;
    // The submenu opens beside the lit row, its first row level with it.
    const QImage ecran = photo(QStringLiteral("attente"));
    int droite = 90;
    while (droite < ecran.width() - 1 && bleuDeMenu(ecran, droite, yLangueMenu - 10))
        ++droite;
    if (!attendreDessin(ouvert, QRect(droite + 4, yLangueMenu - 12, 120, 24),
                        QStringLiteral("the Langue submenu open")))
        return false;
    const int y = yLangueMenu + hautRangeeMenu * rang;
    if (!survolerRangee(droite + 45, y, quoi))
        return false;
    cliquer(droite + 45, y);
    return attendreDessin(avant, titres, QStringLiteral("the bar retitled"));
}

int Parcours::droiteChangee(const QImage &avant, const QImage &apres, const QRect &zone)
{
    int droite = -1;
    for (int x = zone.left(); x <= zone.right(); ++x)
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            if (avant.pixel(x, y) != apres.pixel(x, y))
                droite = x;
    return droite;
}

int Parcours::pixelsChanges(const QImage &avant, const QImage &apres, const QRect &zone, int ecart)
{
    const QRect z = zone.intersected(avant.rect()).intersected(apres.rect());
    int n = 0;
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x) {
            const QRgb a = avant.pixel(x, y), b = apres.pixel(x, y);
            n += std::abs(qRed(a) - qRed(b)) > ecart || std::abs(qGreen(a) - qGreen(b)) > ecart ||
                 std::abs(qBlue(a) - qBlue(b)) > ecart;
        }
    return n;
}

QString Parcours::ouvreurQuiNote(CockpitReel &k)
{
    const QString bin = k.racine.path() + QStringLiteral("/bin");
    const QString notes = k.journal + QStringLiteral("/ouverts.txt");
    QDir().mkpath(bin);
    ecrireFichier(bin + QStringLiteral("/xdg-open"),
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + notes.toUtf8() + "\"\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    k.env.insert(QStringLiteral("PATH"), bin + u':' + k.env.value(QStringLiteral("PATH")));
    return notes;
}

int Parcours::clairs(const QImage &ecran, const QRect &zone, int gris)
{
    int n = 0;
    if (ecran.isNull())
        return n;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += qGray(ecran.pixel(x, y)) > gris;
    return n;
}

bool Parcours::auraRepos(const QRect &zone, int repos, int ms)
{
    QImage repere = photo(QStringLiteral("attente"));
    QElapsedTimer depuis;
    depuis.start();
    return attendre(
        [&] {
            const QImage maintenant = photo(QStringLiteral("attente"));
            if (repere.isNull() || maintenant.isNull() || maintenant.copy(zone) != repere.copy(zone)) {
                repere = maintenant;
                depuis.restart();
                return false;
            }
            return depuis.elapsed() >= repos;
        },
        ms);
}

bool Parcours::attendreImmobile(const QRect &zone, const QString &quoi, int ms)
{
    if (auraRepos(zone, s_repos, ms))
        return true;
    ADD_FAILURE() << "after " << ms / 1000.0 << " s, still not: " << quoi.toStdString();
    return false;
}

bool Parcours::attendreTuileSeule(const std::function<QList<QRect>(const QImage &)> &reperes, QRect &tuile,
                                  const QString &quoi, int ms)
{
    tuile = QRect();
    QElapsedTimer depuis;
    depuis.start();
    return attendreQue(
        [&] {
            const auto t = reperes(photo(QStringLiteral("attente")));
            if (t.size() != 1 || t.first() != tuile) {
                tuile = t.size() == 1 ? t.first() : QRect();
                depuis.restart();
                return false;
            }
            return depuis.elapsed() >= s_repos;
        },
        quoi, ms);
}

QList<QRect> Parcours::taches(const QImage &img, const QRect &zone, const std::function<bool(QRgb)> &teinte,
                              int pixels)
{
    // Cells of 6 × 6 pixels holding the colour, joined to their neighbours.
    constexpr int cote = 6;
    const QRect z = zone.intersected(img.rect());
    const int colonnes = z.width() / cote + 1, rangees = z.height() / cote + 1;
    QList<int> compte(colonnes * rangees, 0);
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            if (teinte(img.pixel(x, y)))
                ++compte[((y - z.top()) / cote) * colonnes + (x - z.left()) / cote];
    QList<bool> vu(compte.size(), false);
    QList<QRect> resultat;
    for (int i = 0; i < compte.size(); ++i) {
        if (vu[i] || compte[i] == 0)
            continue;
        QRect boite;
        int total = 0;
        QList<int> pile{i};
        vu[i] = true;
        while (!pile.isEmpty()) {
            const int k = pile.takeLast();
            total += compte[k];
            const int cx = k % colonnes, cy = k / colonnes;
            boite |= QRect(z.left() + cx * cote, z.top() + cy * cote, cote, cote);
            for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= colonnes || ny >= rangees)
                    continue;
                const int n = ny * colonnes + nx;
                if (!vu[n] && compte[n] > 0) {
                    vu[n] = true;
                    pile.append(n);
                }
            }
        }
        if (total >= pixels)
            resultat.append(boite);
    }
    std::sort(resultat.begin(), resultat.end(), [](const QRect &a, const QRect &b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    return resultat;
}

QList<QPair<int, int>> Parcours::lignesEncrees(const QImage &img, const QRect &zone)
{
    const QRect z = zone.intersected(img.rect());
    const auto ecart = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    QList<QPair<int, int>> lignes;
    for (int y = z.top(); y <= z.bottom(); ++y) {
        const QRgb fond = img.pixel(z.left(), y);
        bool encre = false;
        for (int x = z.left(); x <= z.right() && !encre; ++x)
            encre = ecart(img.pixel(x, y), fond) > 90;
        if (!encre)
            continue;
        if (!lignes.isEmpty() && y - lignes.last().second <= 2)
            lignes.last().second = y;
        else
            lignes.append({y, y});
    }
    return lignes;
}

QByteArray Parcours::journalVoixLocale()
{
    return lireFichier(c().support() + QStringLiteral("/voix-locale.jsonl"));
}

int Parcours::capturesVoix()
{
    return int(journalVoixLocale().count("\"evt\":\"session\""));
}

bool Parcours::reconnaisseurAnglaisPret()
{
    return attendreQue([] { return journalVoixLocale().contains("\"etat\":\"apple-pret\""); },
                       QStringLiteral("the recogniser's models loaded, in the voice journal"), 120000);
}

RougeDeLigne Parcours::rougeDeLaConsole(const QString &nom)
{
    const QImage i = c().photo(QStringLiteral("journeys/") + nom + QStringLiteral(".png"));
    return i.isNull() ? RougeDeLigne{} : rougeDeLigne(i.copy(270, 851, 600, 20));
}

bool Parcours::attendreOrdreEntendu(const QString &nom, int ecoute, const QString &texte)
{
    const int largeur = largeurDansLaLigne(texte);
    int precedent = -1;
    QElapsedTimer pareil;
    pareil.start();
    return attendreQue(
        [&] {
            const auto [mots, etendue] = rougeDeLaConsole(nom);
            if (mots != precedent)
                pareil.restart();
            precedent = mots;
            // The listening status's red varies by a pixel or so from one frame to the next, and it
            // spans nearly as much as a short order: it is told from the words by its count.
            const bool statut = std::abs(mots - ecoute) <= std::max(3, ecoute / 25);
            return mots > 20 && !statut && etendue >= largeur * 85 / 100 && pareil.elapsed() >= 1000;
        },
        QStringLiteral("the words heard, shown in the console's line"));
}

QString Parcours::sessionDe(const QString &nom)
{
    const QString session = tmuxDe(nom);
    if (session.isEmpty())
        return {};
    // The fake agent's first journal line holds its environment: its pane and its session id.
    const QString panneau = c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                      QStringLiteral("-t"), session, QStringLiteral("#{pane_id}")})
                                .trimmed();
    const QDir dossier(c().journal);
    for (const QString &fichier : dossier.entryList({QStringLiteral("*.jsonl")}, QDir::Files)) {
        QFile f(dossier.filePath(fichier));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject env =
            QJsonDocument::fromJson(f.readLine()).object().value(QStringLiteral("env")).toObject();
        if (!panneau.isEmpty() && env.value(QStringLiteral("TMUX_PANE")).toString() == panneau)
            return env.value(QStringLiteral("HARLUNE_NODE_ID")).toString();
    }
    return {};
}

QString Parcours::fenetreVisible(const QString &motif)
{
    const QString trouvees =
        c().lancer(c().xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), motif});
    return trouvees.section(u'\n', 0, 0).trimmed();
}

QString Parcours::attendreFenetre(const QString &motif, const QString &quoi)
{
    QString id;
    attendreQue(
        [&] {
            id = fenetreVisible(motif);
            return !id.isEmpty();
        },
        quoi);
    return id;
}

QRect Parcours::cadreFenetre(const QString &id)
{
    QRect r;
    const QString sortie =
        c().lancer(c().xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const int v = ligne.section(u'=', 1).toInt();
        if (ligne.startsWith(QStringLiteral("X=")))
            r.moveLeft(v);
        else if (ligne.startsWith(QStringLiteral("Y=")))
            r.moveTop(v);
        else if (ligne.startsWith(QStringLiteral("WIDTH=")))
            r.setWidth(v);
        else if (ligne.startsWith(QStringLiteral("HEIGHT=")))
            r.setHeight(v);
    }
    return r;
}

QRect Parcours::ouvrirReglagesSur(int rang, QString &id)
{
    touches(QStringLiteral("ctrl+comma"));
    id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    if (id.isEmpty())
        return {};
    attendreImmobile(cadreFenetre(id), QStringLiteral("the settings window drawn"));
    // The chosen row wears the selection's ground once clicked, and the first row (Voix) the
    // sidebar's own, as below the last row. The window may still be taking its place when it
    // first draws: its frame is read again until the click takes.
    QRect f;
    const bool vue = attendreQue(
        [&] {
            f = cadreFenetre(id);
            const int x = f.x() + 60;
            const QPoint voix(x, f.y() + 62), choisie(x, f.y() + 62 + 36 * rang),
                vide(x, f.y() + 62 + 36 * 12);
            cliquer(choisie.x() + 40, choisie.y());
            // Away from the sidebar, whose row would keep its tooltip over the page.
            c().xdo({QStringLiteral("mousemove"), QString::number(f.right() - 40),
                     QString::number(f.bottom() - 40)});
            attendreImmobile(f, QStringLiteral("the page drawn"));
            const QImage e = photo(QStringLiteral("attente"));
            return e.pixelColor(choisie) != e.pixelColor(vide) && e.pixelColor(voix) == e.pixelColor(vide);
        },
        QStringLiteral("row %1 of the settings' sidebar selected").arg(rang));
    return vue ? f : QRect();
}

bool Parcours::deplierGroupeVoix(const QRect &cadre)
{
    const QRect barre(cadre.x(), cadre.y() + 40, 211, cadre.height() - 40);
    const QImage avant = photo(QStringLiteral("attente"));
    cliquer(cadre.x() + 20, cadre.y() + 62);
    return attendreDessin(avant, barre, QStringLiteral("the voice group's anchors drawn")) &&
           attendreImmobile(cadre, QStringLiteral("the voice anchors listed"));
}

QString Parcours::dossierArtefacts()
{
    const QString dossier = buildDir() + QStringLiteral("/artefacts/journeys");
    QDir().mkpath(dossier);
    return dossier;
}

QImage Parcours::photo(const QString &nom)
{
    // A look while waiting is kept nowhere.
    if (nom == QLatin1String("attente"))
        return c().ecran();
    return c().photo(QStringLiteral("journeys/") + nom + QStringLiteral(".png"));
}

} // namespace wxtest

namespace wxtest {

qint64 Parcours::marqueErreurs()
{
    return QFileInfo(c().erreurs()).size();
}

QString Parcours::erreursDepuis(qint64 depuis)
{
    return QString::fromUtf8(lireFichier(c().erreurs()).mid(depuis));
}

bool Parcours::attendreLigneErreur(qint64 depuis, const QString &motif, const QString &quoi, int ms)
{
    const QRegularExpression re(motif, QRegularExpression::MultilineOption);
    return attendreQue([&] { return re.match(erreursDepuis(depuis)).hasMatch(); }, quoi, ms);
}

} // namespace wxtest
