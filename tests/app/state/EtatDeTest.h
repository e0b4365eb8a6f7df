#pragma once

#include "shell/AppLanguage.h"
#include "state/AppState.h"
#include "state/SortieParole.h"

#include "support/HorlogeSimulee.h"
#include "support/RouteurChaudDuCas.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wxtest {

// A speech output whose situation the test sets: realtime call waiting, microphone on…
class ParoleReglable final : public SortieParole {
public:
    bool ttsEnabled() const override { return tts; }
    bool realtimeActive() const override { return realtime; }
    bool appelRealtimeEnAttente() const override { return appelEnAttente; }
    void consumeRealtimeReply(const QString &texte) override { versRealtime.append(texte); }
    bool isRecording() const override { return enregistre; }
    void speak(const QString &texte) override { dites.append(texte); }
    void stopAllSpeech() override { ++arrets; }

    bool tts = true, realtime = false, appelEnAttente = false, enregistre = false;
    QStringList dites, versRealtime;
    int arrets = 0;
};

// A state on a simulated clock, saving into a throw-away state directory, in French.
class EtatDeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Langue::setOverride(AppLanguage::Fr);
        ASSERT_TRUE(dossier.isValid());
    }
    void TearDown() override
    {
        etat.reset();
        Langue::setOverride(std::nullopt);
    }

    // A fresh state directory each time, so that cases never restore each other's session.
    AppState &construire(QProcessEnvironment env = {}, bool headless = true)
    {
        repertoire = dossier.path() + QStringLiteral("/etat") + QString::number(++constructions);
        return redemarrer(env, headless);
    }

    // The next launch, on the same state directory.
    AppState &redemarrer(QProcessEnvironment env = {}, bool headless = true)
    {
        etat.reset();
        auto h = std::make_unique<HorlogeSimulee>();
        auto p = std::make_unique<ParoleReglable>();
        horloge = h.get();
        parole = p.get();
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = headless,
            .environnement = env,
            .horloge = std::move(h),
            .parole = std::move(p),
            .dossierEtat = [chemin = repertoire] { return chemin; },
        });
        return *etat;
    }

    QString fichierSession() const { return repertoire + QStringLiteral("/session.json"); }
    // The event history as "<glyph> <text>", newest first.
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + u' ' + h.text;
        return l;
    }

    // Before the state, so that it goes after it.
    RouteurChaudDuCas routeurChaud;
    QTemporaryDir dossier;
    QString repertoire;
    int constructions = 0;
    std::unique_ptr<AppState> etat;
    HorlogeSimulee *horloge = nullptr;
    ParoleReglable *parole = nullptr;
};

} // namespace wxtest
