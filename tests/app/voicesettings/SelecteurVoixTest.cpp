#include "voicesettings/SelecteurVoix.h"

#include "shell/AppLanguage.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList choisies(const SelecteurVoix &s)
{
    QStringList l;
    for (const QVariant &g : s.groupesVue())
        for (const QVariant &v : g.toMap().value("voix").toList())
            if (v.toMap().value("choisie").toBool())
                l << v.toMap().value("id").toString();
    return l;
}

TEST(SelecteurVoix, theButtonReadsTheStoredValue)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        QString provider, valeur, titre, sousTitre;
        bool defautChoisi;
        QStringList choisies;
        QString notice;
    };
    const QList<Cas> cas = {
        {"openai", "", "Marin", "défaut du fournisseur", true, {}, ""},
        {"openai", "CEDAR", "Cedar", "grave, calme, sans emphase", false, {"cedar"}, ""},
        {"grok", "carina", "Carina", "", false, {"carina"}, ""},
        {"openai", "zorglub", "zorglub", "voix personnalisée", false, {},
         "Voix personnalisée posée : zorglub — hors catalogue, elle part telle quelle."},
    };
    for (const Cas &c : cas) {
        SelecteurVoix s;
        s.setProviderId(c.provider);
        s.setValeur(c.valeur);
        EXPECT_EQ(s.titre(), c.titre) << c.valeur.toStdString();
        EXPECT_EQ(s.sousTitre(), c.sousTitre) << c.valeur.toStdString();
        EXPECT_EQ(s.defautChoisi(), c.defautChoisi) << c.valeur.toStdString();
        EXPECT_EQ(choisies(s), c.choisies) << c.valeur.toStdString();
        EXPECT_EQ(s.notice(), c.notice);
    }
    SelecteurVoix s;
    EXPECT_EQ(s.detailDefaut(), "Aucune surcharge — Marin sera employée.");
}

TEST(SelecteurVoix, theSearchRowComesWithThirteenVoicesAndFiltersWithoutTheDefaultRow)
{
    const wxtest::EnFrancais francais;
    const QList<std::pair<QString, bool>> recherche = {
        {"openai", false}, {"openai-2.1", false}, {"grok", true}, {"openai-live", true}};
    for (const auto &[id, visible] : recherche) {
        SelecteurVoix s;
        s.setProviderId(id);
        ASSERT_EQ(s.providerId(), id);
        EXPECT_EQ(s.rechercheVisible(), visible) << id.toStdString();
    }

    SelecteurVoix s;
    s.setProviderId("grok");
    const QString compte = s.compte();
    EXPECT_EQ(compte, "26 voix");
    s.setRequete("  ");
    EXPECT_FALSE(s.defautVisible());
    int toutes = 0;
    for (const auto &g : s.groupesFiltres())
        toutes += g.voix.size();
    EXPECT_EQ(toutes, 26) << "blanks filter nothing";
    s.setRequete("xyzzy-aucune");
    EXPECT_TRUE(s.groupesFiltres().isEmpty());
    EXPECT_EQ(s.compte(), compte);
}

TEST(SelecteurVoix, eachChoiceIsHandedTrimmedAndClosesTheList)
{
    SelecteurVoix s;
    QSignalSpy choix(&s, &SelecteurVoix::choisi);
    s.ouvrir();
    s.choisirVoix("cedar");
    EXPECT_FALSE(s.ouvert());
    s.ouvrir();
    s.choisirDefaut();

    s.ouvrir();
    s.autreVoix();
    EXPECT_TRUE(s.modeLibre());
    s.setSaisieLibre(" \t ");
    EXPECT_FALSE(s.poserActif());
    s.poser();
    EXPECT_TRUE(s.ouvert()) << "nothing to set";
    s.setSaisieLibre("  MaVoix\n");
    s.poser();
    EXPECT_FALSE(s.ouvert());

    ASSERT_EQ(choix.size(), 3);
    EXPECT_EQ(choix[0][0].toString(), "cedar");
    EXPECT_EQ(choix[1][0].toString(), "");
    EXPECT_EQ(choix[2][0].toString(), "MaVoix");

    s.setValeur("MaVoix");
    s.ouvrir();
    EXPECT_FALSE(s.modeLibre()) << "each opening leaves the custom entry";
    s.autreVoix();
    EXPECT_EQ(s.saisieLibre(), "MaVoix");
}

TEST(SelecteurVoix, inEnglishNoFamilyNorDescriptionIsLeftInFrench)
{
    // Each provider's list as the picker shows it, in one language.
    const auto listes = [](AppLanguage langue) {
        const std::optional<AppLanguage> avant = Langue::override();
        Langue::setOverride(langue);
        QList<QVariantList> l;
        for (const QString id : {"openai", "grok", "openai-live"}) {
            SelecteurVoix s;
            s.setProviderId(id);
            l << s.groupesVue();
        }
        Langue::setOverride(avant);
        return l;
    };
    const QList<QVariantList> fr = listes(AppLanguage::Fr), en = listes(AppLanguage::En);
    ASSERT_EQ(fr.size(), en.size());
    QStringList restees;
    for (qsizetype p = 0; p < fr.size(); ++p)
        for (qsizetype g = 0; g < fr[p].size(); ++g) {
            const QVariantMap gfr = fr[p][g].toMap(), gen = en[p][g].toMap();
            if (gfr["famille"] == gen["famille"])
                restees << gfr["famille"].toString();
            const QVariantList vfr = gfr["voix"].toList(), ven = gen["voix"].toList();
            for (qsizetype v = 0; v < vfr.size(); ++v) {
                const QString detail = vfr[v].toMap()["detail"].toString();
                if (!detail.isEmpty() && detail == ven[v].toMap()["detail"].toString())
                    restees << detail;
            }
        }
    EXPECT_EQ(restees, QStringList());
    EXPECT_EQ(en[0][0].toMap()["famille"].toString(), "RECENT VOICES");
}

} // namespace
