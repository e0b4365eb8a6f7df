#pragma once

#include "intents/SourcesMonde.h"
#include "scenes/SceneWorkspace.h"
#include "shell/AgentKind.h"
#include "terminals/SessionTerminal.h"
#include "windows/FenetreEtat.h"

#include <QObject>
#include <QVariantList>

#include <optional>

class AppState;

// The second line of a terminal's aviary row: the host badge, the scene and the folder, each
// shown only when it applies.
struct LigneTerminalVoliere {
    QString hote;   // empty: no badge
    QString scene;  // upper case, empty without a scene
    QString dossier; // upper case, empty when it repeats the host

    bool operator==(const LigneTerminalVoliere &) const = default;
};

namespace RangeesVoliere {
LigneTerminalVoliere ligneTerminal(const SessionTerminal &s, const std::optional<SceneWorkspace> &scene);
// A reply on its way is work, even with initiatives unread.
FenetreEtat etatConversation(bool enVol, int initiativesNonLues);
}

// The rows the aviary panel draws, read from the stores at each change, and what a click on
// each does.
class ModeleVoliere : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList agents READ agents NOTIFY change)
    Q_PROPERTY(QVariantList terminaux READ terminaux NOTIFY change)
    Q_PROPERTY(QVariantList conversations READ conversations NOTIFY change)
    Q_PROPERTY(QVariantList utilitaires READ utilitaires NOTIFY change)
    Q_PROPERTY(bool visible READ visible NOTIFY change)
    Q_PROPERTY(bool stage READ stage NOTIFY change)
    Q_PROPERTY(QObject *recherche READ recherche CONSTANT)

public:
    static ModeleVoliere &de(AppState &app);

    QVariantList agents() const;
    QVariantList terminaux() const;
    QVariantList conversations() const;
    QVariantList utilitaires() const;
    bool visible() const;
    bool stage() const;
    QObject *recherche() const;

    Q_INVOKABLE void cliquerAgent(const QString &role, bool ouverte);
    Q_INVOKABLE void cliquerTerminal(const QString &id);
    // Utilities and conversations: onto the stage when one shows, else brought forward.
    Q_INVOKABLE void cliquerFenetre(const QString &id);
    Q_INVOKABLE void replier();
    // The console's aviary button: in and out of the stage.
    Q_INVOKABLE void basculerStage();

signals:
    void change();

private:
    explicit ModeleVoliere(AppState &app);
    void suivreLesCartes();
    void cartesBougent();
    // What the conversation rows show, their messages aside: an answer arrives in thousands of
    // pieces, and only a change of what a row shows redraws the panel.
    QList<SourcesMonde::CarteChat> lignesConversations() const;

    AppState &m_app;
    QList<SourcesMonde::CarteChat> m_lignes;
    QList<QMetaObject::Connection> m_liensCartes;
};

// The views' way to the aviary of one application state: `SourceVoliere { app: … }`.
class SourceVoliere : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QObject *modele READ modele NOTIFY appChanged)
    Q_PROPERTY(QObject *recherche READ recherche NOTIFY appChanged)

public:
    using QObject::QObject;
    QObject *app() const;
    void setApp(QObject *app);
    QObject *modele() const;
    QObject *recherche() const;

signals:
    void appChanged();

private:
    AppState *m_app = nullptr;
};
