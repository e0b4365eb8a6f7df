#include "settings/ModeRegles.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

// Only a stored Boolean turns the direct-answer rules off; anything else leaves them on.
TEST(ModeRegles, OnUnlessTheUserStoredFalse)
{
    const QString cle = QStringLiteral("agents.reponsesDirectes");
    struct Cas {
        const char *nom;
        QVariant valeur;
        bool actif;
    };
    const Cas cas[] = {
        {"absent", QVariant(), true},        {"true", QVariant(true), true},
        {"false", QVariant(false), false},   {"the text false", QVariant(QStringLiteral("false")), true},
        {"the number 0", QVariant(0), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        {
            auto reglages = UserDefaults::ouvrir();
            if (c.valeur.isValid())
                reglages->setValue(cle, c.valeur);
            else
                reglages->remove(cle);
        }
        EXPECT_EQ(ModeRegles::actif(), c.actif);
    }
    UserDefaults::ouvrir()->remove(cle);
}
