#pragma once

#include "mainwindow/VueRacine.h"
#include "shell/AppDelegate.h"
#include "shell/AppLanguage.h"
#include "state/AppState.h"
#include "voice/VoiceEngine.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wxtest {

class RecoFactice final : public ReconnaisseurSysteme {
public:
    bool disponible() const override { return true; }
    void demarrer(const QStringList &, Rappels r) override { rappels = std::move(r); }
    void ajouter(const std::vector<float> &) override {}
    void finirAudio() override {}
    void annuler() override { rappels = {}; }
    void entendre(const QString &t)
    {
        if (rappels.resultat)
            rappels.resultat(t, false);
    }
    Rappels rappels;
};

// The real root view with a voice engine on scripted devices, for what the console bar shows
// of it. `monter` builds it once the case has set what it needs, and waits for `temoin`.
class RacineAvecVoix : public ::testing::Test {
protected:
    void monter(const char *temoin)
    {
        Langue::setOverride(AppLanguage::Fr);
        VoiceEngine::Dependances d;
        d.micro = std::make_unique<wxtest::MicroFactice>();
        d.reconnaisseurPour = [this](const QString &) {
            auto r = std::make_unique<RecoFactice>();
            reco = r.get();
            return r;
        };
        auto moteur = std::make_unique<VoiceEngine>(std::move(d));
        voix = moteur.get();
        app = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .parole = std::move(moteur),
            .dossierEtat = [chemin = dossier.path()] { return chemin; },
        });
        vue = std::make_unique<VueRacine>(*app, VueRacine::Porte{});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(app.get())},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        fenetre = delegue->window();
        ASSERT_NE(fenetre, nullptr);
        fenetre->setGeometry(0, 0, 1440, 900);
        app->setAccueilVisible(false);
        ASSERT_TRUE(wxtest::attendre([&] {
            return fenetre->size() == QSize(1440, 900) && element(temoin) && element("invitationConsole");
        }));
    }
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        app.reset();
        AppDelegate::installerRacine({}, {});
        Langue::setOverride(std::nullopt);
    }

    QQuickItem *element(const char *nom) const
    {
        return fenetre ? wxtest::trouver(fenetre->contentItem(), QString::fromLatin1(nom)) : nullptr;
    }
    QString invitation() const { return element("invitationConsole")->property("text").toString(); }
    QColor couleurInvitation() const { return element("invitationConsole")->property("color").value<QColor>(); }
    // Right Alt as an X server reports it.
    void altDroit(bool appui)
    {
        QKeyEvent e(appui ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_AltGr, appui ? Qt::AltModifier : Qt::NoModifier,
                    108, 0xfe03, 0);
        QCoreApplication::sendEvent(fenetre, &e);
    }

    QTemporaryDir dossier;
    std::unique_ptr<AppState> app;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    QQuickWindow *fenetre = nullptr;
    VoiceEngine *voix = nullptr;
    RecoFactice *reco = nullptr;
};

} // namespace wxtest
