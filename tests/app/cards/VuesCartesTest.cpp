#include "cards/Palette.h"
#include "cards/VuesCartes.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(VuesCartes, PillsTellEachStatusInItsColour)
{
    wxtest::EnFrancais fr;
    using G = VuesCartes::GlyphePilule;
    using C = Palette::Couleur;
    const QColor accent(10, 200, 30);
    struct Cas {
        AgentStatus status;
        const char *texte;
        std::optional<C> couleur; // none: the card's accent
        G glyphe;
        const char *symbole;
    };
    const Cas cas[] = {
        {AgentStatus::Idle, "en veille", C::textFaint, G::point, ""},
        {AgentStatus::Working, "actif", std::nullopt, G::pulsation, ""},
        {AgentStatus::Done, "terminé", C::ok, G::symbole, "checkmark"},
        {AgentStatus::Error, "erreur", C::danger, G::symbole, "xmark"},
        {AgentStatus::Listening, "à l'écoute", C::cyanEdge, G::symbole, "mic.fill"},
    };
    for (const Cas &c : cas) {
        const VuesCartes::Pilule p = VuesCartes::pilule(c.status, accent);
        EXPECT_EQ(p.texte, QString::fromUtf8(c.texte));
        EXPECT_EQ(p.teinte, c.couleur ? Palette::couleur(*c.couleur) : accent) << c.texte;
        EXPECT_EQ(p.glyphe, c.glyphe) << c.texte;
        EXPECT_EQ(p.symbole, QString::fromLatin1(c.symbole)) << c.texte;
    }
}

TEST(VuesCartes, HeaderButtonsFollowWhatTheCardOffers)
{
    wxtest::EnFrancais fr;
    const auto actions = [](const QList<VuesCartes::Bouton> &b) {
        QStringList r;
        for (const auto &x : b)
            r.append(x.action + (x.teinteAccent ? QStringLiteral("*") : QString()));
        return r;
    };
    EXPECT_EQ(actions(VuesCartes::boutonsEntete(false, false, false, false, false, true)), QStringList{"fermer"});
    EXPECT_EQ(actions(VuesCartes::boutonsEntete(false, false, true, true, false, true)),
              (QStringList{"agrandir", "epingler", "fermer"}));
    EXPECT_EQ(actions(VuesCartes::boutonsEntete(true, true, true, true, true, true)),
              (QStringList{"agrandir", "epingler*", "reduire", "fermer"}))
        << "a pinned card's pin is in the accent";
    EXPECT_NE(VuesCartes::boutonsEntete(true, false, true, false, false, false).first().symbole,
              VuesCartes::boutonsEntete(false, false, true, false, false, false).first().symbole)
        << "maximise and restore differ";
    EXPECT_TRUE(VuesCartes::pastilleVisible(QStringLiteral("travaille")));
    EXPECT_TRUE(VuesCartes::pastilleVisible(QStringLiteral("besoinDeVous")));
    EXPECT_FALSE(VuesCartes::pastilleVisible(QStringLiteral("idle")));
    EXPECT_FALSE(VuesCartes::pastilleVisible(QString()));
}

TEST(VuesCartes, FadesShowOnlyWhereContentIsHidden)
{
    struct Cas {
        double contenu, vue, decalage;
        VuesCartes::Estompe attendu;
    };
    const Cas cas[] = {
        {201, 200, 0, {false, false, false}},   // one point over: rounding
        {400, 200, 0, {true, false, true}},     // at rest
        {400, 200, -100, {true, true, true}},   // in the middle
        {400, 200, -200, {true, true, false}},  // at the end
        {100, 200, 0, {false, false, false}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(VuesCartes::estompe(c.contenu, c.vue, c.decalage), c.attendu) << c.contenu << " " << c.decalage;
}

// A panel that holds its 200 lines keeps its count while lines come in: the log follows the
// newest line's identity, not the count.
TEST(VuesCartes, TheLogFollowsANewLastLineEvenAtAConstantCount)
{
    EXPECT_TRUE(VuesCartes::suivreDerniereLigne(QStringLiteral("l199"), QStringLiteral("l200")));
    EXPECT_FALSE(VuesCartes::suivreDerniereLigne(QStringLiteral("l200"), QStringLiteral("l200")));
    EXPECT_TRUE(VuesCartes::suivreDerniereLigne(QString(), QStringLiteral("l1")));
    EXPECT_FALSE(VuesCartes::suivreDerniereLigne(QStringLiteral("l1"), QString())) << "an emptied log";

    EXPECT_EQ(VuesCartes::marqueLigne(QStringLiteral("✻")).nature, "pulsation");
    EXPECT_EQ(VuesCartes::marqueLigne(QStringLiteral("⟳")).nature, "rotation");
    EXPECT_EQ(VuesCartes::marqueLigne(QStringLiteral("✓")).couleur, Palette::Couleur::ok);
    EXPECT_EQ(VuesCartes::marqueLigne(QStringLiteral("✕")).couleur, Palette::Couleur::danger);
    EXPECT_EQ(VuesCartes::marqueLigne(QStringLiteral("•")).couleur, Palette::Couleur::textFaint);
}

TEST(VuesCartes, TheNoteAccentIsAFixedWarmYellow)
{
    const QColor c = VuesCartes::accentNote();
    EXPECT_NEAR(c.redF(), 0.98, 1e-3);
    EXPECT_NEAR(c.greenF(), 0.85, 1e-3);
    EXPECT_NEAR(c.blueF(), 0.35, 1e-3);
    Palette::setZen(true);
    Palette::setT(1);
    EXPECT_EQ(VuesCartes::accentNote(), c) << "zen leaves it alone";
    Palette::setZen(false);
    Palette::setT(0);
    EXPECT_EQ(VuesCartes::role(AgentKind::Codeur).idCarte, "agent." + toRaw(AgentKind::Codeur));
}

} // namespace

// The chrome's tint and fill drawn as one layer look the same as the two, over any backdrop.
TEST(VuesCartes, OneFillLooksLikeTheTintUnderTheFill)
{
    const auto sur = [](const QColor &c, const QColor &fond) {
        const double a = c.alphaF();
        return std::array<double, 3>{c.redF() * a + fond.redF() * (1 - a), c.greenF() * a + fond.greenF() * (1 - a),
                                     c.blueF() * a + fond.blueF() * (1 - a)};
    };
    const auto avecOpacite = [](QColor c, double o) {
        c.setAlphaF(float(c.alphaF() * o));
        return c;
    };
    struct Cas {
        QColor dessous;
        double o1;
        QColor dessus;
        double o2;
    };
    const Cas cas[] = {
        {QColor(0x0d, 0x0d, 0x10), 0.35, QColor(0x1c, 0x1c, 0x22), 0.92},
        {QColor(0xf6, 0xf6, 0xf3), 0.35, QColor(255, 255, 255), 0.92},
        {QColor(0x0d, 0x0d, 0x10), 0.35, QColor::fromRgbF(0.2f, 0.3f, 0.9f, 0.5f), 0.92}, // a see-through fill
        {QColor(0x0d, 0x0d, 0x10), 0, QColor(0x1c, 0x1c, 0x22), 0}, // nothing at all
    };
    for (const Cas &c : cas) {
        const QColor une = VuesCartes::superposer(c.dessous, c.o1, c.dessus, c.o2);
        for (const QColor &fond : {QColor(Qt::black), QColor(Qt::white), QColor(200, 40, 90)}) {
            const auto deux = sur(avecOpacite(c.dessus, c.o2), [&] {
                const auto a = sur(avecOpacite(c.dessous, c.o1), fond);
                return QColor::fromRgbF(float(a[0]), float(a[1]), float(a[2]));
            }());
            const auto seule = sur(une, fond);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(seule[i], deux[i], 2e-3) << c.o1 << " " << c.o2 << " channel " << i;
        }
    }
}
