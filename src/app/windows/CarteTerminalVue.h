#pragma once

#include "transcripts/ApprobationTUI.h"
#include "windows/CarteTerminal.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class AppState;
class ConversationJournal;
class Echeance;
class SurfaceTerminal;

// One terminal window card as its view draws it: the session's header values, which body
// shows, the transfer badge, the produced files, the back face's texts, and the name edited
// in place; and what the card's controls do. Read again from the stores at each change of
// the session or of its surface; one `change` per real difference.
class CarteTerminalVue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY sessionIdChanged)
    Q_PROPERTY(bool presente READ presente NOTIFY change)
    Q_PROPERTY(QString nom READ nom NOTIFY change)
    Q_PROPERTY(QString symbole READ symbole NOTIFY change)
    // The tool whose mark MarqueCLI draws, "" for a tool without one.
    Q_PROPERTY(QString marque READ marque NOTIFY change)
    // The tool's tint as the palette in force draws it: it follows a theme or zen change.
    Q_PROPERTY(QColor teinte READ teinte NOTIFY teinteChanged)
    Q_PROPERTY(QString infobulle READ infobulle NOTIFY change)
    Q_PROPERTY(QString detail READ detail NOTIFY change)
    Q_PROPERTY(QString resume READ resume NOTIFY change)
    Q_PROPERTY(QString cwd READ cwd NOTIFY change)
    // "travaille", "besoinDeVous" or "idle".
    Q_PROPERTY(QString etat READ etat NOTIFY change)
    Q_PROPERTY(bool comete READ comete NOTIFY change)
    Q_PROPERTY(bool flipped READ flipped NOTIFY change)
    Q_PROPERTY(bool chat READ chat NOTIFY change)
    // How the latest turn or conversation switch is shown: "ressort", "fondu" or "".
    Q_PROPERTY(QString animation READ animation NOTIFY change)
    // "terminal" (the live terminal) or "fin" (the end panel).
    Q_PROPERTY(QString corps READ corps NOTIFY change)
    Q_PROPERTY(QString libelleVie READ libelleVie NOTIFY change)
    // How its tool ended ("terminé (code 1)"), shown over its last screen; empty while it runs.
    Q_PROPERTY(QString fin READ fin NOTIFY change)
    // The texts it holds back ("1 texte en attente · « lance les tests »") and why; empty when none.
    Q_PROPERTY(QString attente READ attente NOTIFY change)
    Q_PROPERTY(QString attenteAide READ attenteAide NOTIFY change)
    Q_PROPERTY(QString etiquette READ etiquette NOTIFY change)
    Q_PROPERTY(QString surtitreVerso READ surtitreVerso NOTIFY change)
    Q_PROPERTY(QObject *surface READ surface NOTIFY change)
    // Empty while no transfer is in flight; else {symbole, texte, echec, largeurMax,
    // eliderAuMilieu, infobulle, libelleAcces}.
    Q_PROPERTY(QVariantMap becquee READ becquee NOTIFY change)
    // Newest first: {chemin, titre}.
    Q_PROPERTY(QVariantList fichiers READ fichiers NOTIFY change)
    Q_PROPERTY(bool boutonChat READ boutonChat NOTIFY change)
    // The approval prompt on the terminal's screen, unless answered from here: {question,
    // titre, choix: [{id, touche, libelle, coche (absent, true or false)}], actions: [{id, libelle}]};
    // empty when none waits.
    Q_PROPERTY(QVariantMap demande READ demande NOTIFY change)
    // The conversation read from the agent's transcript, while the chat face shows; else null.
    Q_PROPERTY(QObject *conversation READ conversation NOTIFY conversationChanged)
    // The name edited in place.
    Q_PROPERTY(bool edite READ edite NOTIFY editionChanged)
    Q_PROPERTY(QString saisie READ saisie NOTIFY editionChanged)
    Q_PROPERTY(bool champActif READ champActif NOTIFY editionChanged)
public:
    explicit CarteTerminalVue(QObject *parent = nullptr);
    ~CarteTerminalVue() override;

    QObject *appObjet() const;
    void setApp(QObject *app);
    void setApp(AppState *app);
    QString sessionId() const { return m_id; }
    void setSessionId(const QString &id);

    bool presente() const { return m_v.presente; }
    QString nom() const { return m_v.nom; }
    QString symbole() const { return m_v.symbole; }
    QString marque() const { return m_v.marque; }
    QColor teinte() const { return CarteTerminal::teinte(m_v.teinte); }
    QString infobulle() const { return m_v.infobulle; }
    QString detail() const { return m_v.detail; }
    QString resume() const { return m_v.resume; }
    QString cwd() const { return m_v.cwd; }
    QString etat() const { return m_v.etat; }
    bool comete() const { return m_v.comete; }
    bool flipped() const { return m_v.flipped; }
    bool chat() const { return m_v.chat; }
    QString animation() const { return m_v.animation; }
    QString corps() const { return m_v.corps; }
    QString libelleVie() const { return m_v.libelleVie; }
    QString fin() const { return m_v.fin; }
    QString attente() const { return m_v.attente; }
    QString attenteAide() const { return m_v.attenteAide; }
    QString etiquette() const { return m_v.etiquette; }
    QString surtitreVerso() const { return m_v.surtitreVerso; }
    QObject *surface() const;
    QVariantMap becquee() const { return m_v.becquee; }
    QVariantList fichiers() const { return m_v.fichiers; }
    bool boutonChat() const { return m_v.boutonChat; }
    bool edite() const { return m_nom.edite(); }
    QString saisie() const { return m_nom.saisie(); }
    bool champActif() const { return m_nom.champActif(); }

    // The card's controls.
    Q_INVOKABLE void focus();
    Q_INVOKABLE void retourner();
    Q_INVOKABLE void basculerChat();
    // `inverser`: Ctrl held, the tidy-on-close setting is turned round for this close.
    Q_INVOKABLE void fermer(bool inverser = false);
    Q_INVOKABLE bool renommer(const QString &nom);
    Q_INVOKABLE void voirFichier(const QString &chemin);
    Q_INVOKABLE void voirDernierFichier();
    // Files dropped on the card, never an empty list; handed on to the transfers.
    Q_INVOKABLE void deposer(const QList<QUrl> &urls);
    // True when the paste was taken as an image and must not reach the terminal as text.
    Q_INVOKABLE bool collerImage();
    // A reply typed in the chat face; true when accepted for delivery.
    Q_INVOKABLE bool envoyer(const QString &texte);
    QObject *conversation() const;
    QVariantMap demande() const { return m_v.demande; }
    // A click on the prompt's choice or action (its id): the keys its text interface expects,
    // typed only while the screen still shows that very prompt.
    Q_INVOKABLE void repondre(const QString &idChoix);

    // The name edited in place.
    Q_INVOKABLE void cliquerNom();
    Q_INVOKABLE void taperNom(const QString &texte);
    Q_INVOKABLE void validerNom();
    Q_INVOKABLE void echapperNom();
    Q_INVOKABLE void nomPerdLeFocus();

    Q_INVOKABLE void recalculer();

signals:
    void conversationChanged();
    void appChanged();
    void sessionIdChanged();
    void change();
    void teinteChanged();
    void editionChanged();

private:
    struct Valeurs {
        bool presente = false;
        QString nom, symbole, marque;
        TeinteLanceur teinte = TeinteLanceur::accent;
        QString infobulle, detail, resume, cwd, etat;
        bool comete = false, flipped = false, chat = false;
        QString animation, corps = QStringLiteral("fin"), libelleVie, fin, attente, attenteAide, etiquette, surtitreVerso;
        QVariantMap becquee;
        QVariantList fichiers;
        bool boutonChat = false;
        QVariantMap demande;
        bool operator==(const Valeurs &) const = default;
    };

    void brancher();
    void equiperSurface();
    // Points, ties and starts the session's conversation while the chat face shows.
    void brancherConversation();

    QPointer<AppState> m_app;
    QString m_id;
    QList<QMetaObject::Connection> m_liens;
    Valeurs m_v;
    // The surface whose hooks point at this card, and the mark drawn for that tool.
    std::weak_ptr<SurfaceTerminal> m_surfaceEquipee;
    QPointer<ConversationJournal> m_conversation;
    // The last prompt answered from this card: hidden while the screen shows it unchanged.
    std::optional<ApprobationTUI::Demande> m_repondu;
    std::vector<std::unique_ptr<Echeance>> m_entrees;
    NomEditable m_nom;
    // The state is read at the current time: when recent activity stops counting as work,
    // the card reads it again, as the door's report would.
    std::unique_ptr<Echeance> m_relecture;
};
