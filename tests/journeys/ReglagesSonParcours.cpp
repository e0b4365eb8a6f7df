#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

// The sound and live summaries pages as a user meets them, heard through a PulseAudio server of
// the journey's own: an agent's end rings, a preview rings even with event sounds off while an
// agent's end then stays silent, and a master level of zero silences the preview.
namespace {

// What a stretch of the speaker's recording sounded like, as sox's `stat` reads it.
struct Entendu {
    double maximum = 0;
    double frequence = 0;
};

class ReglagesSon : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        if (!s_pulse->demarrer())
            return;
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            // Spoken lines go to a file: only the event sounds reach the speaker.
            k.enregistrerLaVoix();
        });
        // Recording from the start, for the whole journey.
        s_ecoute = s_pulse->ecouterHautParleur();
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pulse) << "no sound server";
        ASSERT_TRUE(s_pulse->erreur().isEmpty()) << s_pulse->erreur().toStdString();
        ASSERT_TRUE(s_ecoute) << "parec did not start on the speaker's monitor";
        Parcours::SetUp();
    }
    static wxtest::PulsePrive &pulse() { return *s_pulse; }

    // Ctrl+, in the cockpit brings the settings window up, then a click on the row of the
    // sidebar counted from the top shows that page, built anew: its frame once the page rests.
    QRect ouvrirSur(int rang, const QString &quoi)
    {
        touches(QStringLiteral("ctrl+comma"));
        QString id;
        if (!attendreQue([&] { return !(id = fenetreVisible(titreReglages)).isEmpty(); }, quoi))
            return {};
        const QRect f = cadreFenetre(id);
        cliquer(f.x() + 100, f.y() + 62 + 36 * rang);
        return attendreImmobile(f, quoi) ? f : QRect();
    }
    // The page, right of the sidebar.
    static QRect zonePage(const QRect &f) { return f.adjusted(190, 0, 0, 0); }

    // What the page draws in the accent colour, top to bottom: the slider fills, the switch
    // when on, the play glyphs, the checked radio.
    QList<QRect> accents(const QRect &f)
    {
        return taches(photo(QStringLiteral("attente")), zonePage(f), [](QRgb p) {
            const int haut = std::max({qRed(p), qGreen(p), qBlue(p)}), bas = std::min({qRed(p), qGreen(p), qBlue(p)});
            return haut > 110 && haut - bas > 70;
        }, 12);
    }
    // The accent patches against the page's right edge: the switch when on, the play glyphs.
    QList<QRect> aDroite(const QRect &f)
    {
        QList<QRect> d;
        for (const QRect &r : accents(f))
            if (r.width() <= 40 && r.right() > f.right() - 90)
                d << r;
        return d;
    }
    // The three play buttons: the patches of that edge that share one column.
    QList<QRect> boutonsEcouter(const QRect &f)
    {
        const QList<QRect> d = aDroite(f);
        for (const QRect &r : d) {
            QList<QRect> colonne;
            for (const QRect &autre : d)
                if (std::abs(autre.center().x() - r.center().x()) <= 3)
                    colonne << autre;
            if (colonne.size() == 3)
                return colonne;
        }
        return {};
    }
    // The switch, on: the first patch of that edge that is no play button.
    std::optional<QRect> interrupteur(const QRect &f)
    {
        const QList<QRect> boutons = boutonsEcouter(f);
        for (const QRect &r : aDroite(f))
            if (!boutons.contains(r))
                return r;
        return std::nullopt;
    }

    // The recording from `debut` once a sound was heard and has ended; empty when none came.
    std::vector<qint16> attendreSon(size_t debut, const QString &quoi)
    {
        std::vector<qint16> s;
        const bool vu = attendreQue(
            [&] {
                s = pulse().entenduJusquIci();
                const auto [premier, dernier] = bornesSonores(s, debut);
                // Heard, then 400 ms of silence after it.
                return premier >= 0 && s.size() >= size_t(dernier) + 800 + 6400;
            },
            quoi);
        if (!vu)
            return {};
        const auto [premier, dernier] = bornesSonores(s, debut);
        return {s.begin() + premier, s.begin() + dernier + 800};
    }
    // The first and last 50 ms windows after `debut` that sound; -1 when none does.
    static std::pair<qsizetype, qsizetype> bornesSonores(const std::vector<qint16> &s, size_t debut)
    {
        qsizetype premier = -1, dernier = -1;
        for (size_t i = debut; i + 800 <= s.size(); i += 800)
            if (wxtest::niveau({s.begin() + qsizetype(i), s.begin() + qsizetype(i + 800)}) > 0.01) {
                if (premier < 0)
                    premier = qsizetype(i);
                dernier = qsizetype(i);
            }
        return {premier, dernier};
    }
    Entendu stat(const std::vector<qint16> &s)
    {
        const QString brut = c().racine.path() + QStringLiteral("/entendu.raw");
        QFile f(brut);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(reinterpret_cast<const char *>(s.data()), qint64(s.size() * sizeof(qint16)));
        f.close();
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                                          QStringLiteral("16000"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                                          QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                          QStringLiteral("1"), brut, QStringLiteral("-n"), QStringLiteral("stat")});
        sox.waitForFinished(20000);
        const QString sortie = QString::fromUtf8(sox.readAllStandardError());
        const auto valeur = [&](const QString &nom) {
            const auto m = QRegularExpression(nom + QStringLiteral(":\\s*(-?[0-9.]+)")).match(sortie);
            return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
        };
        return {valeur(QStringLiteral("Maximum amplitude")), valeur(QStringLiteral("Rough\\s+frequency"))};
    }

    // Presses a play button; then what the speaker played from `debut` until it went quiet,
    // nothing when no sound came.
    std::optional<Entendu> ecouter(const QRect &bouton, size_t debut, const QString &quoi)
    {
        cliquer(bouton.center().x(), bouton.center().y());
        const auto son = attendreSon(debut, quoi);
        return son.empty() ? std::nullopt : std::optional(stat(son));
    }

    // A new agent, ready; then a second Ctrl+C in a row ends it, as claude ends. Its end is in
    // the history once the cockpit has seen it go.
    void finirUnAgent()
    {
        QStringList connus;
        for (const auto &[nom, tmux] : agents())
            connus << nom;
        ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
        const QString nom = nouvelAgent(connus);
        ASSERT_FALSE(nom.isEmpty());
        const QString session = tmuxDe(nom);
        etape(QStringLiteral("Ctrl+C twice in ") + nom);
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, QStringLiteral("C-c")});
        ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Ctrl+C encore")); },
                                QStringLiteral("the agent asking for a second Ctrl+C")));
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, QStringLiteral("C-c")});
        ASSERT_TRUE(attendreQue(
            [&] { return c().historique().contains(QStringLiteral("• Terminal ") + nom + QStringLiteral(" : terminé")); },
            QStringLiteral("the agent's end in the history")))
            << c().historique().join(u'\n').toStdString();
    }

    // Glass, the end's sound, rings near 1.9 kHz; Basso, the failure's, near 130 Hz.
    static bool commeFin(const Entendu &e) { return e.frequence > 1400 && e.frequence < 2600; }
    static bool commeEchec(const Entendu &e) { return e.frequence > 60 && e.frequence < 500; }

    // Drags the master slider's handle from one end of `rempli`, the slider's filled part at
    // 100 %, well past the other.
    void glisserMaster(const QRect &rempli, bool versLeHaut)
    {
        const int y = rempli.center().y();
        const int depart = versLeHaut ? rempli.left() + 3 : rempli.right() - 3;
        const int arrivee = versLeHaut ? depart + 420 : depart - 420;
        c().xdo({QStringLiteral("mousemove"), QString::number(depart), QString::number(y), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), QString::number((depart + arrivee) / 2),
                 QString::number(y), QStringLiteral("mousemove"), QString::number(arrivee), QString::number(y),
                 QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline bool s_ecoute = false;
};

TEST_F(ReglagesSon, AnAgentsEndRingsWhileEventSoundsAreOn)
{
    passerAccueil();
    const size_t debut = pulse().entenduJusquIci().size();
    finirUnAgent();
    if (HasFatalFailure())
        return;
    const auto son = attendreSon(debut, QStringLiteral("the end's sound on the speaker"));
    ASSERT_FALSE(son.empty());
    const Entendu e = stat(son);
    EXPECT_GT(e.maximum, 0.05);
    EXPECT_TRUE(commeFin(e)) << e.frequence;
    photo(QStringLiteral("ReglagesSon-fin-entendue"));
}

TEST_F(ReglagesSon, ThePreviewOfAnEndIsHeardWithEventSoundsOff)
{
    etape(QStringLiteral("Ctrl+, then the Son row"));
    const QRect f = ouvrirSur(5, QStringLiteral("the sound page drawn"));
    ASSERT_FALSE(f.isNull());
    ASSERT_TRUE(attendreQue([&] { return boutonsEcouter(f).size() == 3; }, QStringLiteral("three play buttons")));
    photo(QStringLiteral("ReglagesSon-page"));

    etape(QStringLiteral("the event sounds' switch"));
    const auto bascule = interrupteur(f);
    ASSERT_TRUE(bascule);
    cliquer(bascule->center().x(), bascule->center().y());
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("son.evenements")) == QJsonValue(false); },
                            QStringLiteral("event sounds stored off")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the switch come to rest")));
    photo(QStringLiteral("ReglagesSon-evenements-coupes"));

    etape(QStringLiteral("the preview of « Session terminée »"));
    const size_t debut = pulse().entenduJusquIci().size();
    const auto e = ecouter(boutonsEcouter(f).value(1), debut, QStringLiteral("the preview on the speaker"));
    ASSERT_TRUE(e);
    // At the event level of 60 %, the master at 100 %.
    EXPECT_GT(e->maximum, 0.05);
    EXPECT_TRUE(commeFin(*e)) << e->frequence;
}

// Silence is only seen against a sound that comes after it: the failure's preview, whose pitch
// is far from the end's, is the only thing heard.
TEST_F(ReglagesSon, WithEventSoundsOffAnAgentsEndIsSilent)
{
    ASSERT_EQ(c().reglage(QStringLiteral("son.evenements")), QJsonValue(false));
    const size_t debut = pulse().entenduJusquIci().size();
    finirUnAgent();
    if (HasFatalFailure())
        return;
    etape(QStringLiteral("the preview of « Session en échec » after the end"));
    const QRect f = ouvrirSur(5, QStringLiteral("the sound page shown again"));
    ASSERT_FALSE(f.isNull());
    const QRect echec = boutonsEcouter(f).value(2);
    ASSERT_FALSE(echec.isNull());
    const auto e = ecouter(echec, debut, QStringLiteral("the failure's preview on the speaker"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(commeEchec(*e)) << "the end rang too: " << e->frequence;
    photo(QStringLiteral("ReglagesSon-fin-muette"));
}

TEST_F(ReglagesSon, AtMasterZeroThePreviewIsSilent)
{
    const QRect f = ouvrirSur(5, QStringLiteral("the sound page"));
    ASSERT_FALSE(f.isNull());

    etape(QStringLiteral("the master slider dragged to its left end"));
    // The first accent patch of the page: the master's filled part.
    const QList<QRect> remplis = accents(f);
    ASSERT_FALSE(remplis.isEmpty());
    const QRect master = remplis.first();
    ASSERT_GT(master.width(), 150) << "not the master slider";
    glisserMaster(master, false);
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("son.volume.master")) == QJsonValue(0.0); },
                            QStringLiteral("the master stored at 0")))
        << c().reglage(QStringLiteral("son.volume.master")).toDouble();
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page at rest")));
    photo(QStringLiteral("ReglagesSon-master-zero"));

    etape(QStringLiteral("the preview of « Session terminée » at master 0"));
    const size_t debut = pulse().entenduJusquIci().size();
    const QList<QRect> boutons = boutonsEcouter(f);
    ASSERT_EQ(boutons.size(), 3);
    cliquer(boutons[1].center().x(), boutons[1].center().y());

    etape(QStringLiteral("the master back up, then the failure's preview"));
    glisserMaster(master, true);
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("son.volume.master")) == QJsonValue(1.0); },
                            QStringLiteral("the master stored at 1")));
    const auto e = ecouter(boutons[2], debut, QStringLiteral("the failure's preview on the speaker"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(commeEchec(*e)) << "the end's preview rang at master 0: " << e->frequence;
    photo(QStringLiteral("ReglagesSon-master-remonte"));
}

TEST_F(ReglagesSon, TheSummariesPageShowsItsSwitchAndCadences)
{
    etape(QStringLiteral("the Résumés vivants row"));
    const QRect f = ouvrirSur(7, QStringLiteral("the summaries page drawn"));
    ASSERT_FALSE(f.isNull());
    ASSERT_TRUE(attendreQue([&] { return interrupteur(f).has_value(); }, QStringLiteral("the titling switch, on")));
    // The checked cadence shows its dot at the page's left; nothing stored picks « Normale ».
    const auto pointes = [&] {
        QList<QRect> p;
        for (const QRect &r : accents(f))
            if (r.left() < f.x() + 240)
                p << r;
        return p;
    };
    EXPECT_EQ(pointes().size(), 1) << "not one cadence checked";
    photo(QStringLiteral("ReglagesResumes-page"));

    etape(QStringLiteral("the titling switch"));
    const QRect bascule = *interrupteur(f);
    cliquer(bascule.center().x(), bascule.center().y());
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("resumes.actifs")) == QJsonValue(false); },
                            QStringLiteral("titling stored off")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the page at rest")));
    EXPECT_TRUE(c().reglage(QStringLiteral("resumes.cadence")).isUndefined()) << "the cadence was written";
    photo(QStringLiteral("ReglagesResumes-titrage-coupe"));
}

} // namespace
