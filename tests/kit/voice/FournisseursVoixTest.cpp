#include "kit/voice/CatalogueVoix.h"
#include "kit/voice/RealtimeProvider.h"

#include "support/ImpressionQt.h"
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString openaiKey = QStringLiteral("OPENAI_API_KEY");
const QString xaiKey = QStringLiteral("XAI_API_KEY");

TEST(RealtimeProvider, PicksTheChosenProviderOnlyWhenItsKeyIsPresent)
{
    const struct {
        QSet<QString> cles;
        std::optional<QString> choisi;
        std::optional<QString> attendu;
    } cas[] = {
        {{xaiKey}, QStringLiteral("openai-2.1"), QStringLiteral("grok")},
        {{openaiKey, xaiKey}, std::nullopt, QStringLiteral("openai")},
        {{openaiKey, xaiKey}, QStringLiteral("grok"), QStringLiteral("grok")},
        {{openaiKey}, QStringLiteral("inconnu"), QStringLiteral("openai")},
        {{openaiKey}, QStringLiteral("openai-live"), QStringLiteral("openai-live")},
        {{}, QStringLiteral("grok"), std::nullopt},
    };
    for (const auto &c : cas) {
        const auto p = RealtimeProvider::actif(c.cles, c.choisi);
        EXPECT_EQ(p ? std::optional(p->id) : std::nullopt, c.attendu) << qPrintable(c.choisi.value_or("-"));
    }

    EXPECT_EQ(RealtimeProvider::parId(QStringLiteral("OpenAI")), std::nullopt);
    EXPECT_EQ(RealtimeProvider::parId(QString()), std::nullopt);
    EXPECT_EQ(RealtimeProvider::parId(std::nullopt), std::nullopt);
    EXPECT_EQ(RealtimeProvider::parId(QStringLiteral("openai-2.1")), RealtimeProvider::openai21());

    const auto offre = RealtimeProvider::offre({});
    ASSERT_EQ(offre.size(), 4);
    for (const auto &o : offre)
        EXPECT_FALSE(o.disponible) << qPrintable(o.provider.id);
    EXPECT_TRUE(RealtimeProvider::offre({xaiKey}).at(3).disponible);
    EXPECT_EQ(RealtimeProvider::clesDistinctes(), (QStringList{openaiKey, xaiKey}));
    EXPECT_EQ(dialecteFromRaw(QStringLiteral("Live")), std::nullopt);
    EXPECT_EQ(dialecteFromRaw(QStringLiteral("xai")), DialecteRealtime::xai);
}

TEST(RealtimeProvider, PutsTheModelInTheQueryExceptForTheLiveDialect)
{
    const auto mini = RealtimeProvider::openai().url(QStringLiteral("gpt-realtime-2.1-mini"));
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->scheme(), QStringLiteral("wss"));
    EXPECT_EQ(mini->path(), QStringLiteral("/v1/realtime"));
    EXPECT_EQ(mini->query(), QStringLiteral("model=gpt-realtime-2.1-mini"));

    const auto live = RealtimeProvider::openaiLive().url(QStringLiteral("peu importe"));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->path(), QStringLiteral("/v1/live/sessions"));
    EXPECT_FALSE(live->hasQuery());

    // Characters outside the query set are escaped: a space, a non-ASCII letter, a "#".
    const auto grok = RealtimeProvider::grok().url(QStringLiteral("mon modèle&x=1#f"));
    ASSERT_TRUE(grok);
    EXPECT_EQ(grok->query(QUrl::FullyEncoded), QStringLiteral("model=mon%20mod%C3%A8le&x=1%23f"));
    EXPECT_FALSE(grok->hasFragment());

    RealtimeProvider casse = RealtimeProvider::openai();
    casse.endpoint = QStringLiteral("pas une adresse");
    EXPECT_EQ(casse.url(QStringLiteral("m")), std::nullopt);
}

TEST(CatalogueVoix, LooksVoicesUpWithinTheDialect)
{
    EXPECT_EQ(CatalogueVoix::parId(QStringLiteral("  MARIN\n"), DialecteRealtime::openai)->id,
              QStringLiteral("marin"));
    EXPECT_EQ(CatalogueVoix::parId(QStringLiteral("marin"), DialecteRealtime::xai), std::nullopt);
    const auto carina = CatalogueVoix::parId(QStringLiteral("Carina"), DialecteRealtime::xai);
    ASSERT_TRUE(carina);
    EXPECT_EQ(*carina, (VoixOfferte{QStringLiteral("carina"), QStringLiteral("Carina"), QString(),
                                    QStringLiteral("Flagship — multilingues")}));
    EXPECT_EQ(CatalogueVoix::parId(QString(), DialecteRealtime::openai), std::nullopt);
    EXPECT_EQ(CatalogueVoix::parId(std::nullopt, DialecteRealtime::openai), std::nullopt);

    EXPECT_EQ(CatalogueVoix::openai().size(), 10);
    EXPECT_EQ(CatalogueVoix::grok().size(), 26);
    EXPECT_EQ(CatalogueVoix::live().size(), 13);
    // Every provider's default voice heads its list.
    for (const RealtimeProvider &p : RealtimeProvider::tous())
        EXPECT_EQ(CatalogueVoix::pour(p).first().id, p.voixParDefaut) << qPrintable(p.id);
}

TEST(CatalogueVoix, TellsWhatAStoredVoiceMeans)
{
    using S = SelectionVoix;
    const auto eve = CatalogueVoix::parId(QStringLiteral("eve"), DialecteRealtime::xai);
    const auto marinLive = CatalogueVoix::parId(QStringLiteral("marin"), DialecteRealtime::live);
    const auto sage = CatalogueVoix::parId(QStringLiteral("sage"), DialecteRealtime::openai);
    RealtimeProvider sansDefaut = RealtimeProvider::grok();
    sansDefaut.voixParDefaut = QStringLiteral("inconnue");

    const struct {
        std::optional<QString> brut;
        RealtimeProvider provider;
        SelectionVoix attendu;
        QString idBrut;
    } cas[] = {
        {std::nullopt, RealtimeProvider::grok(), {S::Defaut{eve}}, QString()},
        {QStringLiteral("   "), RealtimeProvider::grok(), {S::Defaut{eve}}, QString()},
        {QString(), RealtimeProvider::openaiLive(), {S::Defaut{marinLive}}, QString()},
        {QString(), sansDefaut, {S::Defaut{std::nullopt}}, QString()},
        {QStringLiteral("Sage "), RealtimeProvider::openai(), {S::Catalogue{*sage}}, QStringLiteral("sage")},
        {QStringLiteral("sage"),
         RealtimeProvider::grok(),
         {S::Personnalisee{QStringLiteral("sage")}},
         QStringLiteral("sage")},
        {QStringLiteral(" MaVoix\n"),
         RealtimeProvider::openai(),
         {S::Personnalisee{QStringLiteral("MaVoix")}},
         QStringLiteral("MaVoix")},
    };
    for (const auto &c : cas) {
        const SelectionVoix s = CatalogueVoix::selection(c.brut, c.provider);
        EXPECT_EQ(s, c.attendu) << qPrintable(c.brut.value_or("-"));
        EXPECT_EQ(s.idBrut(), c.idBrut);
    }
}

TEST(CatalogueVoix, GroupsByFamilyAndSearchesFoldedFields)
{
    const auto xai = CatalogueVoix::groupes(DialecteRealtime::xai);
    ASSERT_EQ(xai.size(), 2);
    EXPECT_EQ(xai.at(0).famille, QStringLiteral("Les cinq d'origine"));
    EXPECT_EQ(xai.at(0).voix.size(), 5);
    EXPECT_EQ(xai.at(1).voix.size(), 21);
    const auto openai = CatalogueVoix::groupes(DialecteRealtime::openai);
    ASSERT_EQ(openai.size(), 2);
    EXPECT_EQ(openai.at(0).voix.size(), 2);
    EXPECT_EQ(openai.at(1).voix.size(), 8);
    EXPECT_EQ(CatalogueVoix::groupes(DialecteRealtime::live).size(), 1);

    const auto ids = [](const QList<VoixOfferte> &voix) {
        QStringList l;
        for (const auto &v : voix)
            l.append(v.id);
        return l;
    };
    EXPECT_EQ(ids(CatalogueVoix::filtrer(CatalogueVoix::grok(), QStringLiteral("éve"))),
              QStringList{QStringLiteral("eve")});
    EXPECT_EQ(CatalogueVoix::filtrer(CatalogueVoix::live(), QStringLiteral("ACCENT")).size(), 10);
    EXPECT_TRUE(CatalogueVoix::filtrer(CatalogueVoix::openai(), QStringLiteral("récentes")).isEmpty());
    EXPECT_EQ(CatalogueVoix::filtrer(CatalogueVoix::openai(), QStringLiteral("  \n")),
              CatalogueVoix::openai());
    // The sketch is searched too, in its French wording.
    EXPECT_EQ(ids(CatalogueVoix::filtrer(CatalogueVoix::openai(), QStringLiteral("METALLIQUE"))),
              QStringList{QStringLiteral("echo")});
}

} // namespace
