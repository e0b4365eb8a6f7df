#include "hermes/ModeleBulles.h"

#include "hermes/CarteChatHermes.h"
#include "hermes/TexteCarteChat.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include "transcripts/RenduConversation.h"

namespace {

QString auteur(const MessageChat &m)
{
    switch (m.role) {
    case RoleChat::moi:
        return L(QStringLiteral("vous"));
    case RoleChat::lui:
        return m.estProactif() ? L(QStringLiteral("Ridaru, de lui-même")) : L(QStringLiteral("Ridaru"));
    case RoleChat::systeme:
        return L(QStringLiteral("l'application"));
    case RoleChat::approbation:
        return L(QStringLiteral("Ridaru demande votre feu vert"));
    }
    return QString();
}


} // namespace

ModeleBulles::ModeleBulles(QObject *parent) : QAbstractListModel(parent)
{
    m_image.setSingleShot(true);
    m_image.setInterval(msParImage);
    connect(&m_image, &QTimer::timeout, this, &ModeleBulles::repeindre);
}

void ModeleBulles::suivre(CarteChatHermes *carte)
{
    if (m_carte)
        disconnect(m_carte, nullptr, this, nullptr);
    m_carte = carte;
    if (!carte)
        return;
    poser(carte->vue().messages);
    connect(carte, &CarteChatHermes::vueChanged, this, [this] {
        if (m_carte)
            poser(m_carte->vue().messages);
    });
}

void ModeleBulles::repeindre()
{
    const QSet<int> rangs = std::exchange(m_enAttente, {});
    for (int i : rangs) {
        if (i >= m_messages.size())
            continue;
        if (m_carte) {
            const QList<MessageChat> &source = m_carte->vue().messages;
            if (i < source.size() && source[i].id == m_messages[i].id) {
                m_messages[i] = source[i];
                m_bulles[i].reset();
            }
        }
        emit dataChanged(index(i), index(i));
    }
}

QVariantMap ModeleBulles::bulle(const MessageChat &m)
{
    const QString corps = TexteCarteChat::corps(m);
    QVariantMap b{
        {QStringLiteral("id"), m.id},
        {QStringLiteral("role"), toRaw(m.role)},
        {QStringLiteral("etat"), toRaw(m.etat)},
        {QStringLiteral("texte"), corps},
        {QStringLiteral("heure"), TexteCarteChat::horloge(m.date)},
        {QStringLiteral("proactif"), m.estProactif()},
        {QStringLiteral("accessible"), Lf(QStringLiteral("%@ : %@"), auteur(m), corps)},
    };
    if (m.role == RoleChat::lui)
        b.insert(QStringLiteral("blocs"), RenduConversation::pourVue(RenduConversation::blocs(corps)));
    if (m.initiative) {
        b.insert(QStringLiteral("marque"), TexteCarteChat::initiativeMarque());
        b.insert(QStringLiteral("titreInitiative"), Pliage::rognerEspacesTabs(m.initiative->titre.value_or(QString())));
    }
    if (m.role == RoleChat::approbation) {
        b.insert(QStringLiteral("titreFeuVert"), m.demande ? TexteCarteChat::feuVertTitre(*m.demande) : m.texte);
        b.insert(QStringLiteral("detail"), m.demande ? m.demande->detail.value_or(QString()) : QString());
        QString statut;
        QString ton;
        if (const auto verdict = TexteCarteChat::feuVertVerdict(m)) {
            statut = *verdict;
            ton = estUnOui(*m.verdict) ? QStringLiteral("ok") : QStringLiteral("danger");
        } else if (!m.feuVertActionnable()) {
            statut = TexteCarteChat::feuVertCaduc();
            ton = QStringLiteral("faible");
        }
        b.insert(QStringLiteral("statut"), statut);
        b.insert(QStringLiteral("statutTon"), ton);
        // The buttons need the request to answer; the expiry is never consulted.
        b.insert(QStringLiteral("actionnable"), m.feuVertActionnable() && m.demande.has_value());
        b.insert(QStringLiteral("attention"), m.feuVertActionnable());
        b.insert(QStringLiteral("idDemande"), m.demande ? m.demande->id : QString());
        b.insert(QStringLiteral("refuser"), Lf(QStringLiteral("Refuser %@"), m.texte));
        b.insert(QStringLiteral("approuver"), Lf(QStringLiteral("Approuver %@"), m.texte));
    }
    return b;
}

void ModeleBulles::poser(const QList<MessageChat> &messages)
{
    const qsizetype avant = m_messages.size();
    bool memeDebut = messages.size() >= avant;
    for (qsizetype i = 0; memeDebut && i < avant; ++i)
        memeDebut = messages[i].id == m_messages[i].id;
    m_enFluxSeulement = memeDebut && messages.size() == avant;
    if (!memeDebut) {
        m_image.stop();
        m_enAttente.clear();
        beginResetModel();
        m_messages = messages;
        m_bulles = QList<std::optional<QVariantMap>>(messages.size());
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < avant; ++i) {
        if (messages[i] == m_messages[i])
            continue;
        // Still streaming: the next frame shows it; anything else shows at once.
        const bool flux = messages[i].etat == EtatMessage::streaming && m_messages[i].etat == EtatMessage::streaming;
        if (flux) {
            // A followed card gives the row at its frame.
            if (!m_carte) {
                m_messages[i] = messages[i];
                m_bulles[i].reset();
            }
            m_enAttente.insert(int(i));
            if (!m_image.isActive())
                m_image.start();
        } else {
            m_enFluxSeulement = false;
            m_messages[i] = messages[i];
            m_bulles[i].reset();
            m_enAttente.remove(int(i));
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (messages.size() > avant) {
        beginInsertRows({}, int(avant), int(messages.size() - 1));
        for (qsizetype i = avant; i < messages.size(); ++i) {
            m_messages.append(messages[i]);
            m_bulles.append(std::nullopt);
        }
        endInsertRows();
    }
}

int ModeleBulles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ModeleBulles::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_messages.size())
        return {};
    if (role == BulleRole) {
        std::optional<QVariantMap> &b = m_bulles[index.row()];
        if (!b)
            b = bulle(m_messages[index.row()]);
        return *b;
    }
    if (role == IdentifiantRole)
        return m_messages[index.row()].id;
    return {};
}

QHash<int, QByteArray> ModeleBulles::roleNames() const
{
    return {{BulleRole, "bulle"}, {IdentifiantRole, "identifiant"}};
}
