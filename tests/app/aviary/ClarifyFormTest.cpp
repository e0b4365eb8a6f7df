#include "aviary/ClarifyForm.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using Field = ClarifyForm::Field;

Field texte(const char *id, bool requis, const char *prefill = "")
{
    return {QString::fromUtf8(id), QStringLiteral("?"), Field::Text{QString::fromUtf8(prefill), false}, requis};
}
Field choix(const char *id, QList<Field::Option> options, int selection, bool requis = true)
{
    return {QString::fromUtf8(id), QStringLiteral("?"), Field::Picker{std::move(options), selection}, requis};
}

const QList<Field::Option> canaux{{"general", "#général"}, {"equipe", "#équipe"}};

// What the answers make of the template: each row a form's fields, the answers typed and picked,
// and the sentence (or nothing when the form cannot be sent).
TEST(ClarifyForm, TheAnswersFillTheTemplateOrNothing)
{
    struct Cas {
        const char *nom;
        QString modele;
        QList<Field> champs;
        QHash<QString, QString> textes;
        QHash<QString, int> choix;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"required text left empty", "{m}", {texte("m", true)}, {}, {}, std::nullopt},
        {"spaces only answer nothing", "{m}", {texte("m", true)}, {{"m", "   \n"}}, {}, std::nullopt},
        {"untouched prefill answers", "dis {m}", {texte("m", true, "salut")}, {}, {}, "dis salut"},
        {"an emptied prefill is empty", "dis {m}", {texte("m", true, "salut")}, {{"m", ""}}, {}, std::nullopt},
        {"an optional blank is allowed", "dis {m}.", {texte("m", false)}, {}, {}, "dis ."},
        {"answers are trimmed", "« {m} »", {texte("m", true)}, {{"m", "  jeudi  "}}, {}, "« jeudi »"},
        {"picker preset", "#{c}", {choix("c", canaux, 1)}, {}, {}, "#equipe"},
        {"picker picked", "#{c}", {choix("c", canaux, 1)}, {}, {{"c", 0}}, "#general"},
        {"picker out of range takes the first", "#{c}", {choix("c", canaux, 7)}, {}, {}, "#general"},
        {"picker without options is blank", "x{c}", {choix("c", {}, 0, false)}, {}, {}, "x"},
        {"required picker without options", "x{c}", {choix("c", {}, 0)}, {}, {}, std::nullopt},
        {"template naming no field", "  fais-le  ", {texte("m", false)}, {}, {}, "fais-le"},
        {"a required field counts unnamed", "fais-le", {texte("m", true)}, {}, {}, std::nullopt},
        {"an unknown placeholder stays", "{m} {autre}", {texte("m", true)}, {{"m", "a"}}, {}, "a {autre}"},
        {"placeholders are case-sensitive", "{M}{m}", {texte("m", true)}, {{"m", "a"}}, {}, "{M}a"},
        {"a later field fills an earlier answer", "{a}", {texte("a", true), texte("b", true)},
         {{"a", "<{b}>"}, {"b", "x"}}, {}, "<x>"},
        {"a blank sentence is nothing", "{m}", {texte("m", false)}, {{"m", " "}}, {}, std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(FormFill::fill(c.modele, c.champs, FormFill::values(c.champs, c.textes, c.choix)), c.attendu);
    }
}

// Two fields of one id: the later one's answer stands for both placeholders.
TEST(ClarifyForm, TheLaterOfTwoFieldsWithOneIdWins)
{
    const QList<Field> champs{texte("m", false, "premier"), texte("m", false, "second")};
    EXPECT_EQ(FormFill::values(champs, {}, {}).value("m"), "second");
}

} // namespace

TEST(ClarifyForm, FieldsHashAsTheyCompare)
{
    using F = ClarifyForm::Field;
    const F choix{"c", "Choix", F::Picker{{{"a", "A"}, {"b", "B"}}, 0}, true};
    F autreChoix = choix;
    std::get<F::Picker>(autreChoix.kind).selected = 1;
    const F texte{"c", "Choix", F::Text{"", false}, true};
    const QSet<F> champs{choix, F(choix), autreChoix, texte, F{"c", "Choix", F::Text{"", true}, true}};
    EXPECT_EQ(champs.size(), 4);
    EXPECT_EQ(qHash(choix, 7), qHash(F(choix), 7));
}
