#include "brains/BrainFailure.h"
#include "brains/BrainQuota.h"
#include "brains/BrainSante.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimitDetecteur.h"
#include "brains/RateLimiter.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const QDateTime midi(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

std::optional<qint64> pauseDe(const QString &texte, const QDateTime &now = midi)
{
    const auto i = RateLimitDetecteur::detecter(texte, now);
    return i ? std::optional(now.secsTo(i->reprise)) : std::nullopt;
}

BackendEtat pause(const QDateTime &fin)
{
    return Backend::EnPause{RateLimitIndice{fin, QStringLiteral("r")}};
}

} // namespace

TEST(RateLimitDetecteur, ReadsLimitsAndTheirResumeMoments)
{
    wxtest::EnFrancais francais;
    const qint64 epoch = midi.toSecsSinceEpoch() + 3600;
    const std::pair<QString, std::optional<qint64>> cas[] = {
        {QStringLiteral("Usage limit reached|%1").arg(epoch), 3600},
        {QStringLiteral("usage limit|%1").arg(epoch * 1000), 3600},
        {QStringLiteral("usage limit|12345678"), 300},               // 8 digits: no epoch
        {QStringLiteral("HTTP 429 : retry-after: 30"), 30},
        {QStringLiteral("HTTP 429 : {\"retry_after_ms\": 1500}"), 1}, // milliseconds, not 1500 s
        {QStringLiteral("429 Retry-After: Sat, 14 Mar 2026 12:20:00 GMT"), 1200}, // the date, not the 14th second
        {QStringLiteral("429 retry-after: 0"), 300},
        {QStringLiteral("rate limit until 2026-03-14T13:00:00"), 3600},  // no zone: UTC
        {QStringLiteral("rate limit until 2026-03-14T15:00:00+02:00"), 3600},
        {QStringLiteral("code 4290"), std::nullopt},
        {QStringLiteral("code 14290"), std::nullopt},
        {QStringLiteral("connection lost"), std::nullopt},
        {QStringLiteral("rate limit, retry-after: 90000"), 43200}, // at most twelve hours
    };
    for (const auto &[texte, attendu] : cas) {
        SCOPED_TRACE(texte.toStdString());
        EXPECT_EQ(pauseDe(texte), attendu);
    }
    const std::pair<const char *, const char *> raisons[] = {
        {"usage limit", "fenêtre d'abonnement épuisée"}, {"HTTP 429", "débit dépassé (429)"},
        {"overloaded_error", "service surchargé"},       {"resource_exhausted", "limite atteinte"},
        {"limite de débit", "limite atteinte"},
    };
    for (const auto &[texte, raison] : raisons)
        EXPECT_EQ(RateLimitDetecteur::detecter(QString::fromUtf8(texte), midi)->raison, QString::fromUtf8(raison)) << texte;
}

TEST(RateLimitDetecteur, TimesOfDayInTheLocalZoneAcrossClockChanges)
{
    const QTimeZone paris("Europe/Paris");
    auto heure = [&](const char *texte, const QDateTime &now) {
        const auto d = RateLimitDetecteur::heureDuJour(QString::fromUtf8(texte), now, paris);
        return d ? d->toTimeZone(paris).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("rien");
    };
    const QDateTime seizeHeures(QDate(2026, 3, 14), QTime(16, 0), paris);
    EXPECT_EQ(heure("try again at 3pm", seizeHeures), QStringLiteral("2026-03-15 15:00"));
    EXPECT_EQ(heure("resets at 12am", seizeHeures), QStringLiteral("2026-03-15 00:00"));
    EXPECT_EQ(heure("try again at 0am", seizeHeures), QStringLiteral("rien"));
    EXPECT_EQ(heure("reset at 7:75", seizeHeures), QStringLiteral("rien"));
    EXPECT_EQ(heure("reset at 7:5", seizeHeures), QStringLiteral("2026-03-15 07:00"));
    EXPECT_EQ(heure("réessayez à 18:30", seizeHeures), QStringLiteral("2026-03-14 18:30"));
    // 29 March 2026: Paris skips from 02:00 to 03:00; 02:30 does not exist, the jump is taken.
    const QDateTime avantSaut(QDate(2026, 3, 29), QTime(1, 0), paris);
    EXPECT_EQ(heure("try again at 2:30", avantSaut), QStringLiteral("2026-03-29 03:00"));
    // 25 October 2026: 02:30 happens twice; the first one is taken.
    const QDateTime avantRecul(QDate(2026, 10, 25), QTime(1, 0), paris);
    const auto double_ = RateLimitDetecteur::heureDuJour(QStringLiteral("try again at 2:30"), avantRecul, paris);
    ASSERT_TRUE(double_);
    EXPECT_EQ(double_->toUTC().time(), QTime(0, 30));
    // A past target is pushed to five minutes; a far one cut at twelve hours.
    EXPECT_EQ(midi.secsTo(RateLimitDetecteur::borner(midi.addSecs(-1), midi)), 300);
}

TEST(QuotaDecodeur, ReadsNumbersAndDatesLoosely)
{
    EXPECT_EQ(QuotaDecodeur::nombre(QJsonValue(QStringLiteral("12.5"))), 12.5);
    EXPECT_FALSE(QuotaDecodeur::nombre(QJsonValue(QStringLiteral(" 12"))));
    EXPECT_FALSE(QuotaDecodeur::nombre(QJsonValue(true)));
    const auto ms = QuotaDecodeur::date(QJsonValue(1700000000000.0));
    const auto s = QuotaDecodeur::date(QJsonValue(QStringLiteral("1700000000")));
    ASSERT_TRUE(ms && s);
    EXPECT_EQ(*ms, *s);
    EXPECT_FALSE(QuotaDecodeur::date(QJsonValue(0)));
    EXPECT_FALSE(QuotaDecodeur::date(QJsonValue(QString())));
    EXPECT_EQ(QuotaDecodeur::date(QJsonValue(QStringLiteral("2025-03-01T10:15:30.250Z")))->toMSecsSinceEpoch() % 1000, 250);
}

TEST(BrainQuota, DecodesTheVendorsFormsAndSumsThemUp)
{
    wxtest::EnFrancais francais;
    const auto a = QuotaDecodeur::anthropic(
        R"({"five_hour":{"utilization":0.42,"resets_at":"2026-03-14T17:00:00Z"},"seven_day":{"used_percent":80}})", QStringLiteral("claude"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->resume(), QStringLiteral("5h 42 % · 7j 80 %"));
    EXPECT_TRUE(a->fenetres[0].resetAt.has_value());
    EXPECT_EQ(a->fenetreLaPlusTendue()->nom, QStringLiteral("7j"));
    EXPECT_EQ(QuotaDecodeur::anthropic(R"({"usage":{"five_hour":{"utilization":1.5}}})", QStringLiteral("c"))->fenetres[0].pourcentUtilise, 1.5);
    const QDateTime now = midi;
    const auto c = QuotaDecodeur::codex(R"({"rate_limits":{"primary":{"used_percent":12,"window_minutes":300,"resets_in_seconds":600}}})", now,
                                        QStringLiteral("codex"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->fenetres[0].nom, QStringLiteral("5h"));
    EXPECT_EQ(c->fenetres[0].resetAt, now.addSecs(600));
    EXPECT_EQ(QuotaDecodeur::codex(R"({"primary":{"used_percent":12}})", now, QStringLiteral("x"))->fenetres[0].nom, QStringLiteral("principale"));
    EXPECT_EQ(QuotaDecodeur::openrouter(R"({"data":{"total_credits":10,"total_usage":9.5}})", QStringLiteral("o"))->resume(),
              QStringLiteral("0,500 $ restants"));
    EXPECT_EQ(QuotaDecodeur::openrouter(R"({"total_credits":10})", QStringLiteral("o"))->resume(), QStringLiteral("10,00 $ restants"));
    EXPECT_FALSE(QuotaDecodeur::openrouter("[]", QStringLiteral("o")));

    BrainQuota q{QStringLiteral("claude"), {{QStringLiteral("5h"), 96, midi.addSecs(3 * 3600)}, {QStringLiteral("7j"), 40, {}}}, {}, midi};
    const auto indice = RateLimitDetecteur::depuisUsage(q, 95, midi);
    ASSERT_TRUE(indice);
    EXPECT_EQ(midi.secsTo(indice->reprise), 3 * 3600);
    EXPECT_EQ(indice->raison, QStringLiteral("fenêtre 5h à 96 %"));
    q.fenetres[0].pourcentUtilise = 94.9;
    EXPECT_FALSE(RateLimitDetecteur::depuisUsage(q, 95, midi));
}

TEST(RateLimiter, KeepsTheLongerPauseAndReportsResumesOnceInOrder)
{
    RateLimiter l;
    QList<std::pair<QString, bool>> vus; // id, paused
    l.setOnChange([&](const QString &id, const BackendEtat &e) { vus.append({id, std::holds_alternative<Backend::EnPause>(e)}); });
    l.mettreEnPause(QStringLiteral("claude"), {midi, QStringLiteral("a")}, midi);
    l.mettreEnPause(QStringLiteral("claude"), {midi.addSecs(-3600), QStringLiteral("b")}, midi);
    l.mettreEnPause(QStringLiteral("claude"), {midi, QStringLiteral("c")}, midi);
    l.mettreEnPause(QStringLiteral("codex"), {midi, QStringLiteral("d")}, midi);
    EXPECT_TRUE(wxtest::attendre([&] { return vus.size() == 2; }));
    EXPECT_TRUE(std::holds_alternative<Backend::EnPause>(l.snapshot(midi.addSecs(-1)).value(QStringLiteral("claude"))));
    const auto apres = l.snapshot(midi);
    EXPECT_TRUE(std::holds_alternative<Backend::Disponible>(apres.value(QStringLiteral("claude"))));
    EXPECT_TRUE(wxtest::attendre([&] { return vus.size() == 4; }));
    EXPECT_EQ(vus[2], (std::pair{QStringLiteral("claude"), false}));
    EXPECT_EQ(vus[3], (std::pair{QStringLiteral("codex"), false}));
    l.snapshot(midi.addSecs(10));
    QCoreApplication::processEvents();
    EXPECT_EQ(vus.size(), 4);

    EXPECT_FALSE(l.signaler(QStringLiteral("groq"), BrainError::launchFailed(QStringLiteral("groq"), QStringLiteral("Connection refused")), midi));
    EXPECT_TRUE(l.signaler(QStringLiteral("groq"), BrainError::launchFailed(QStringLiteral("groq"), QStringLiteral("HTTP 429")), midi));
    // Its notice comes later: taken here, while what the callback writes to still exists.
    EXPECT_TRUE(wxtest::attendre([&] { return vus.size() == 5; }));
}

TEST(QuotaDecision, OrdersPlansAndWritesItsTexts)
{
    wxtest::EnFrancais francais;
    const QMap<QString, BackendEtat> etats{{QStringLiteral("codex"), pause(midi.addSecs(600))},
                                           {QStringLiteral("claude"), pause(midi.addSecs(300))}};
    const QStringList plan{QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("groq")};
    EXPECT_EQ(QuotaDecision::filtrer(plan, etats, midi), (QStringList{"groq", "claude", "codex"}));
    EXPECT_EQ(QuotaDecision::filtrer(plan, etats, midi.addSecs(360)), (QStringList{"claude", "groq", "codex"}));
    const QMap<QString, BackendEtat> egaux{{QStringLiteral("a"), pause(midi.addSecs(60))}, {QStringLiteral("b"), pause(midi.addSecs(60))}};
    EXPECT_EQ(QuotaDecision::filtrer({QStringLiteral("b"), QStringLiteral("a")}, egaux, midi), (QStringList{"b", "a"}));
    EXPECT_EQ(QuotaDecision::prochaineReprise(etats, midi), midi.addSecs(300));
    EXPECT_FALSE(QuotaDecision::prochaineReprise(etats, midi.addSecs(700)));
    // The crew's names are the same in both languages.
    const struct {
        AppLanguage langue;
        std::optional<QString> remplacant;
        const char *attendu;
    } traces[] = {
        {AppLanguage::Fr, QStringLiteral("codex"), "Chef : fenêtre Claude épuisée (r), je passe par Codex."},
        {AppLanguage::Fr, QStringLiteral("claude"),
         "Chef : Claude est en pause (r) et aucun autre cerveau n'est libre."},
        {AppLanguage::En, QStringLiteral("codex"), "Chef: Claude window used up (r), switching to Codex."},
        {AppLanguage::En, std::nullopt, "Chef: Claude is paused (r) and no other brain is free."},
    };
    for (const auto &t : traces) {
        Langue::setOverride(t.langue);
        EXPECT_EQ(QuotaDecision::traceBascule(QStringLiteral("claude"), t.remplacant, QStringLiteral("r")),
                  QString::fromUtf8(t.attendu));
    }
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(QuotaDecision::traceBascule(QStringLiteral("claude"), QStringLiteral("codex"),
                                          QStringLiteral("fenêtre 5h à 97 %")),
              QStringLiteral("Chef : fenêtre Claude épuisée (fenêtre 5h à 97 %), je passe par Codex."));
    EXPECT_EQ(QuotaDecision::missionReprise(QStringLiteral(" \n ")), QuotaDecision::promptReprise());
    EXPECT_EQ(BrainSanteCalcul::libelle(Sante::Proche{84.5}), QStringLiteral("85 %"));
}

TEST(BrainFailure, ClassifiesByKindThenByMessage)
{
    wxtest::EnFrancais francais;
    auto lancer = [](const char *m) { return ErreurCerveau(BrainError::launchFailed(QStringLiteral("x"), QString::fromUtf8(m))); };
    const std::tuple<ErreurCerveau, const char *, bool> cas[] = {
        {BrainError::notFound(QStringLiteral("x")), "cerveau absent", false},
        {BrainError::timedOut(QStringLiteral("x")), "timeout", true},
        {BrainError::emptyOutput(QStringLiteral("x")), "réponse vide", true},
        {lancer("HTTP 503 : busy"), "serveur (HTTP 5xx)", true},
        {lancer("HTTP 429 : timeout"), "HTTP 429 (débit)", true},
        {lancer("HTTP 403 : network"), "clé refusée (HTTP 401/403)", false},
        {lancer("The request timed out."), "timeout réseau", true},
        {lancer("offline"), "réseau", true},
        {lancer("code 3"), "code 3", false},
        {ErreurTiers{QStringLiteral("claude"), QStringLiteral("claude n'a pas répondu (timeout).")}, "claude n'a pas répondu (timeout).", false},
    };
    for (const auto &[erreur, label, transient] : cas) {
        SCOPED_TRACE(label);
        const BrainFailure f = BrainFailure::classify(erreur);
        EXPECT_EQ(f.label, QString::fromUtf8(label));
        EXPECT_EQ(f.transient, transient);
    }
    EXPECT_EQ(BrainError::launchFailed(QStringLiteral("groq"), QStringLiteral("HTTP 401")).description(),
              QStringLiteral("Lancement de groq impossible : HTTP 401"));
}
