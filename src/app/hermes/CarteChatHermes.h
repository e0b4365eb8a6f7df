#pragma once

#include "hermes/VueCarteChat.h"
#include "kit/ssh/HoteSSH.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// One conversation with the Hermes agent of an SSH host, shown as a card on the canvas. Its id
// is also its node id on the canvas, in the window store and in the touched-files journal.
class CarteChatHermes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY nomChanged)
    Q_PROPERTY(QString champ READ champ WRITE setChamp NOTIFY champChanged)
    Q_PROPERTY(bool hermesAbsentSurHote READ hermesAbsentSurHote NOTIFY hermesAbsentSurHoteChanged)
    Q_PROPERTY(QString nomDuFil READ nomDuFil NOTIFY vueChanged)

public:
    // Answers true when the hermes tool is known to be missing on the host; present and
    // undetermined both answer false.
    using Sonde = std::function<QCoro::Task<bool>(HoteSSH)>;

    CarteChatHermes(const std::optional<HoteSSH> &hote, const std::optional<QString> &conversation,
                    const QString &nom, Sonde sonde, QObject *parent = nullptr);

    static QString nouvelId(); // "chat.hermes." and eight upper-case hexadecimal digits

    const QString &id() const { return m_id; }
    const std::optional<HoteSSH> &hote() const { return m_hote; }
    void setHote(const std::optional<HoteSSH> &hote);
    bool hermesAbsentSurHote() const { return m_hermesAbsent; }
    const VueCarteChat &vue() const { return m_vue; }
    void setVue(const VueCarteChat &vue);
    // Every change of the conversation goes through here, so that views hear of it.
    template<typename F>
    auto modifierVue(F &&f)
    {
        if constexpr (std::is_void_v<decltype(f(m_vue))>) {
            f(m_vue);
            emit vueChanged();
        } else {
            auto r = f(m_vue);
            emit vueChanged();
            return r;
        }
    }
    const QString &champ() const { return m_champ; }
    void setChamp(const QString &champ);
    const std::optional<QString> &conversation() const { return m_conversation; }
    const std::optional<QString> &titre() const { return m_titre; }
    void setTitre(const std::optional<QString> &titre);
    bool titreDemande() const { return m_titreDemande; }
    void setTitreDemande(bool demande) { m_titreDemande = demande; }
    const QString &nom() const { return m_nom; }
    void setNom(const QString &nom);

    QString nomDuFil() const;

signals:
    void hoteChanged();
    void hermesAbsentSurHoteChanged();
    void vueChanged();
    void champChanged();
    void titreChanged();
    // Ridaru named the thread: the views ease its new title in.
    void titreNomme();
    void nomChanged();

private:
    void sonder();
    static QCoro::Task<void> attendreSonde(QPointer<CarteChatHermes> carte, HoteSSH hote, QCoro::Task<bool> sonde);
    void setHermesAbsent(bool absent);

    QString m_id;
    std::optional<HoteSSH> m_hote;
    bool m_hermesAbsent = false;
    VueCarteChat m_vue;
    QString m_champ;
    std::optional<QString> m_conversation;
    std::optional<QString> m_titre;
    bool m_titreDemande = false;
    QString m_nom;
    Sonde m_sonde;
};
