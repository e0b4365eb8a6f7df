// What the generated views ask of C++ over the data they hold: a form's sentence from the
// fields as the view got them, and a sparkline's points.
#include "workshop/OutilsVuesGenerees.h"

#include "cards/ModeleClarification.h"

#include <gtest/gtest.h>

namespace {

QVariantMap formulaire(const QString &modele)
{
    using F = ClarifyForm::Field;
    QVariantList champs;
    for (const F &f : {F{QStringLiteral("qui"), QStringLiteral("Qui"), F::Text{QString(), false}, true},
                       F{QStringLiteral("note"), QStringLiteral("Note"), F::Text{QString(), true}, false},
                       F{QStringLiteral("agent"), QStringLiteral("Agent"),
                         F::Picker{{{QStringLiteral("chef"), QStringLiteral("Chef")}, {QStringLiteral("verif"), QStringLiteral("Vérificateur")}}, 1},
                         true}})
        champs.append(ModeleClarification::enVariant(f));
    return {{"champs", champs}, {"intentTemplate", modele}};
}

} // namespace

TEST(OutilsVuesGenerees, AFormFillsItsTemplateFromTheAnswersTheViewHolds)
{
    const OutilsVuesGenerees outils;
    struct Cas {
        QString modele;
        QVariantMap texts;
        QVariantMap picks;
        QString phrase;
    };
    const QList<Cas> cas = {
        {"dis à {agent} : {qui}", {{"qui", "  Léa \n"}}, {}, "dis à verif : Léa"},
        {"dis à {agent} : {qui}", {{"qui", "Léa"}}, {{"agent", 0}}, "dis à chef : Léa"},
        {"dis à {agent} : {qui}", {{"qui", " \n\t"}}, {}, ""},           // a blank required answer
        {"{qui}{note} {autre}", {{"qui", "Léa"}}, {}, "Léa {autre}"},     // an empty optional one is removed
        {"  {note}  ", {{"qui", "x"}}, {}, ""},                          // nothing but spaces
        {"relance {agent}", {{"qui", "x"}}, {{"agent", 9}}, "relance chef"}, // outside the options: the first
    };
    for (const Cas &c : cas)
        EXPECT_EQ(outils.remplir(formulaire(c.modele), c.texts, c.picks), c.phrase) << c.modele.toStdString();
}

TEST(OutilsVuesGenerees, ASparklineSpansItsFrameAndAFlatOneSitsAtHalfHeight)
{
    const OutilsVuesGenerees outils;
    EXPECT_EQ(outils.courbe({1, 5, 3}, 60, 18), (QVariantList{0.0, 18.0, 30.0, 0.0, 60.0, 9.0}));
    EXPECT_EQ(outils.courbe({4, 4}, 60, 18), (QVariantList{0.0, 9.0, 60.0, 9.0}));
    EXPECT_TRUE(outils.courbe({4}, 60, 18).isEmpty());
    EXPECT_EQ(outils.couleurTendance(1.0, "warn"), "ok");
    EXPECT_EQ(outils.couleurTendance(-2.0, "warn"), "danger");
    EXPECT_EQ(outils.couleurTendance(0.0, "warn"), "warn");
    EXPECT_EQ(outils.couleurTendance(QVariant(), "warn"), "warn");
}
