#include "hermes/CarteChatHermes.h"

#include "shell/Traduction.h"

#include <QPointer>
#include <QUuid>

CarteChatHermes::CarteChatHermes(const std::optional<HoteSSH> &hote, const std::optional<QString> &conversation,
                                 const QString &nom, Sonde sonde, QObject *parent)
    : QObject(parent), m_id(nouvelId()), m_hote(hote), m_conversation(conversation), m_nom(nom),
      m_sonde(std::move(sonde))
{
    m_vue.hote = m_hote ? std::optional<QString>(m_hote->nom) : std::nullopt;
    sonder();
}

QString CarteChatHermes::nouvelId()
{
    return QStringLiteral("chat.hermes.") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
}

void CarteChatHermes::setHote(const std::optional<HoteSSH> &hote)
{
    m_hote = hote;
    m_vue.hote = m_hote ? std::optional<QString>(m_hote->nom) : std::nullopt;
    emit hoteChanged();
    emit vueChanged();
    sonder();
}

void CarteChatHermes::sonder()
{
    setHermesAbsent(false);
    if (!m_hote || !m_sonde)
        return;
    attendreSonde(QPointer<CarteChatHermes>(this), *m_hote, m_sonde(*m_hote));
}

QCoro::Task<void> CarteChatHermes::attendreSonde(QPointer<CarteChatHermes> carte, HoteSSH hote,
                                                 QCoro::Task<bool> sonde)
{
    const bool absent = co_await std::move(sonde);
    // A host changed meanwhile has its own probe running.
    if (!carte || !carte->m_hote || carte->m_hote->nom != hote.nom)
        co_return;
    carte->setHermesAbsent(absent);
}

void CarteChatHermes::setHermesAbsent(bool absent)
{
    if (m_hermesAbsent == absent)
        return;
    m_hermesAbsent = absent;
    emit hermesAbsentSurHoteChanged();
}

void CarteChatHermes::setVue(const VueCarteChat &vue)
{
    m_vue = vue;
    emit vueChanged();
}

void CarteChatHermes::setChamp(const QString &champ)
{
    if (m_champ == champ)
        return;
    m_champ = champ;
    emit champChanged();
}

void CarteChatHermes::setTitre(const std::optional<QString> &titre)
{
    if (m_titre == titre)
        return;
    m_titre = titre;
    emit titreChanged();
    emit vueChanged(); // the thread's name follows its title
}

void CarteChatHermes::setNom(const QString &nom)
{
    if (m_nom == nom)
        return;
    m_nom = nom;
    emit nomChanged();
}

QString CarteChatHermes::nomDuFil() const
{
    if (m_titre && !m_titre->isEmpty())
        return *m_titre;
    if (m_vue.sessionId && !m_vue.sessionId->isEmpty())
        return m_vue.sessionId->right(6);
    if (m_conversation)
        return *m_conversation;
    return L(QStringLiteral("fil neuf"));
}
