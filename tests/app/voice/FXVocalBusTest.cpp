#include "voice/FXVocalBus.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Trait = FXVocalBus::Trait;

Trait trait(const QString &cible, double delai = 0)
{
    return Trait{QUuid::createUuid(), FXVocalBus::SourceTrait::barreCommande, cible, false, delai, QPointF(1, 2)};
}

QStringList cibles(const FXVocalBus &bus)
{
    QStringList c;
    for (const Trait &t : bus.traits())
        c << t.cible;
    return c;
}

// Strokes queue up to three; a burst that would leave four or more waiting becomes one
// immediate stroke, a fresh copy of the newest, without its fallback centre.
TEST(FXVocalBus, QueuesUpToThreeStrokesAndCollapsesABurst)
{
    struct Cas {
        int enAttente;
        int nouveaux;
        QStringList attendus;
    };
    const QList<Cas> cas{
        {0, 0, {}},
        {0, 1, {"n0"}},
        {0, 3, {"n0", "n1", "n2"}},
        {2, 1, {"a0", "a1", "n0"}},
        {3, 1, {"n0"}},
        {0, 4, {"n3"}},
        {1, 5, {"n4"}},
    };
    for (const Cas &c : cas) {
        FXVocalBus bus;
        QList<Trait> avant, nouveaux;
        for (int i = 0; i < c.enAttente; ++i)
            avant << trait(QStringLiteral("a%1").arg(i), 0.08 * i);
        bus.emettre(avant);
        for (int i = 0; i < c.nouveaux; ++i)
            nouveaux << trait(QStringLiteral("n%1").arg(i), 0.16);
        QSignalSpy changes(&bus, &FXVocalBus::traitsChanged);
        bus.emettre(nouveaux);
        EXPECT_EQ(cibles(bus), c.attendus) << c.enAttente << " + " << c.nouveaux;
        EXPECT_EQ(changes.count(), c.nouveaux ? 1 : 0);
        if (c.enAttente + c.nouveaux >= 4) {
            const Trait &seul = bus.traits().first();
            EXPECT_NE(seul.id, nouveaux.last().id);
            EXPECT_EQ(seul.delai, 0.0);
            EXPECT_FALSE(seul.centreSecoursMonde.has_value());
            EXPECT_EQ(seul.source, nouveaux.last().source);
        }
    }
}

TEST(FXVocalBus, TheStrokeLayerRemovesAStrokeByItsId)
{
    FXVocalBus bus;
    const Trait a = trait("a"), b = trait("b");
    bus.emettre({a, b});
    bus.retirerTrait(a.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(cibles(bus), QStringList{"b"});
    bus.retirerTrait(QStringLiteral("pas-un-id"));
    EXPECT_EQ(cibles(bus), QStringList{"b"});
}

// The delays of one phrase print as the shortest decimal that reads back to the same number.
TEST(FXVocalBus, TraceLinesPrintTheDelaysExactly)
{
    struct Cas {
        double delai;
        const char *texte;
    };
    for (const Cas &c : {Cas{0.0, "0.0"}, Cas{8 / 100.0, "0.08"}, Cas{16 / 100.0, "0.16"}, Cas{24 / 100.0, "0.24"},
                         Cas{1.0, "1.0"}}) {
        Trait t = trait("term.1", c.delai);
        EXPECT_EQ(FXVocalBus::ligneTrace(t),
                  QStringLiteral("[FX] emettre cible=term.1 source=barreCommande inverse=false delai=%1\n")
                      .arg(QLatin1StringView(c.texte)));
    }
    Trait inverse = trait("fen.codeur");
    inverse.inverse = true;
    inverse.source = FXVocalBus::SourceTrait::orbeMicro;
    EXPECT_EQ(FXVocalBus::ligneTrace(inverse),
              "[FX] emettre cible=fen.codeur source=orbeMicro inverse=true delai=0.0\n");
}

// Only "1" switches the trace on; it is read at every call.
TEST(FXVocalBus, TracesOnStandardErrorOnlyWhenTheVariableIsOne)
{
    const QByteArray avant = qgetenv("WX_TRACE_FX");
    for (const auto &[valeur, trace] : {std::pair{"1", true}, std::pair{"true", false}, std::pair{"yes", false},
                                        std::pair{"", false}}) {
        qputenv("WX_TRACE_FX", valeur);
        testing::internal::CaptureStderr();
        FXVocalBus bus;
        bus.emettre({trait("x")});
        bus.emettre({});
        const std::string sortie = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sortie.find("[FX] emettre cible=x") != std::string::npos, trace) << valeur;
        EXPECT_EQ(sortie.find("[FX]", sortie.find("[FX]") + 1), std::string::npos) << "one line only";
    }
    if (avant.isNull())
        qunsetenv("WX_TRACE_FX");
    else
        qputenv("WX_TRACE_FX", avant);
}

} // namespace
