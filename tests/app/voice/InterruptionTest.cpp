#include "voice/Interruption.h"

#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

using S = Interruption::Source;

TEST(Interruption, DecidesWhatToCutAndWhy)
{
    Langue::setOverride(AppLanguage::Fr);
    struct Cas {
        S source;
        bool tts, tour;
        Interruption::Verdict attendu;
    };
    const QList<Cas> cas{
        {S::nouvelleDemande, false, false, {false, false, ""}},
        {S::motAppel, false, false, {false, false, ""}},
        {S::nouvelleDemande, true, false, {true, false, "nouvelle demande — réponse abandonnée"}},
        {S::motAppel, false, true, {false, true, "mot d'appel — la parole revient à l'humain"}},
        {S::pushToTalk, true, true, {true, true, "prise de parole — réponse abandonnée"}},
        {S::echap, true, false, {true, false, "interrompu"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Interruption::decider(c.source, c.tts, c.tour), c.attendu) << Interruption::nom(c.source).toStdString();
    Langue::setOverride(std::nullopt);
}

TEST(Interruption, BuildsASourceOnlyFromItsOwnName)
{
    for (S s : {S::motAppel, S::pushToTalk, S::nouvelleDemande, S::echap})
        EXPECT_EQ(Interruption::depuisNom(Interruption::nom(s)), s);
    for (const char *autre : {"", "MotAppel", "echap ", "wake"})
        EXPECT_EQ(Interruption::depuisNom(QString::fromLatin1(autre)), std::nullopt) << autre;
}

} // namespace
