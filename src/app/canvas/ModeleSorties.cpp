#include "canvas/ModeleSorties.h"

#include "kit/temps/HorlogeRalentie.h"

#include <QJSValue>

#include <algorithm>

namespace {

// A key met twice in the source still gets a row of its own.
QStringList rendreUniques(const QStringList &cles)
{
    QStringList uniques;
    uniques.reserve(cles.size());
    QHash<QString, int> vues;
    for (const QString &c : cles) {
        const int n = vues[c]++;
        uniques << (n == 0 ? c : c + QChar(0) + QString::number(n));
    }
    return uniques;
}

} // namespace

int ModeleSorties::dureeFondu()
{
    static const int duree = int(250 * facteurRalenti("WX_TRANSITIONS_RALENTI"));
    return duree;
}

ModeleSorties::ModeleSorties(QObject *parent) : QAbstractListModel(parent)
{
    m_minuteur.setSingleShot(true);
    connect(&m_minuteur, &QTimer::timeout, this, &ModeleSorties::echeance);
    m_montre.start();
    m_roles = {{m_rolePartant, "partant"}, {m_roleDonnee, "modelData"}};
}

void ModeleSorties::setSource(const QVariant &source)
{
    QVariant valeur = source;
    if (valeur.canConvert<QJSValue>())
        valeur = valeur.value<QJSValue>().toVariant();
    auto *modele = qobject_cast<QAbstractItemModel *>(valeur.value<QObject *>());
    figerTout();
    if (m_modele != modele)
        brancher(modele);
    m_source = valeur;
    m_liste.clear();
    if (!modele) {
        if (valeur.typeId() == QMetaType::Bool)
            m_liste = valeur.toBool() ? QVariantList{true} : QVariantList{};
        else if (valeur.canConvert<QVariantList>())
            m_liste = valeur.toList();
    }
    QHash<int, QByteArray> roles;
    if (modele) {
        roles = modele->roleNames();
        m_rolePartant =
            roles.isEmpty()
                ? Qt::UserRole + 1
                : std::max<int>(Qt::UserRole, *std::max_element(roles.keyBegin(), roles.keyEnd())) + 1;
        roles.insert(m_rolePartant, "partant");
    } else {
        m_rolePartant = Qt::UserRole + 1;
        roles = {{m_rolePartant, "partant"}, {m_roleDonnee, "modelData"}};
    }
    if (roles != m_roles) {
        // Another kind of row: the views read the roles afresh, and nothing is left to fade.
        beginResetModel();
        m_roles = roles;
        m_rangs.clear();
        const QStringList cles = clesSource();
        m_clesSource = cles;
        m_rangSource.clear();
        for (int i = 0; i < cles.size(); ++i) {
            m_rangs.append(Rang{.cle = cles[i], .figee = {}});
            m_rangSource.insert(cles[i], i);
        }
        endResetModel();
        armer();
        emit nombrePartantsChanged();
    } else {
        reconcilier(true);
    }
    emit sourceChanged();
}

void ModeleSorties::brancher(QAbstractItemModel *modele)
{
    if (m_modele)
        disconnect(m_modele, nullptr, this, nullptr);
    m_modele = modele;
    if (!modele)
        return;
    connect(modele, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int premier, int dernier) { figerSource(premier, dernier); });
    connect(modele, &QAbstractItemModel::modelAboutToBeReset, this, &ModeleSorties::figerTout);
    connect(modele, &QAbstractItemModel::layoutAboutToBeChanged, this, &ModeleSorties::figerTout);
    const auto suivre = [this] { reconcilier(false); };
    const auto relire = [this] { reconcilier(true); };
    connect(modele, &QAbstractItemModel::rowsInserted, this, suivre);
    connect(modele, &QAbstractItemModel::rowsRemoved, this, suivre);
    connect(modele, &QAbstractItemModel::rowsMoved, this, suivre);
    connect(modele, &QAbstractItemModel::modelReset, this, relire);
    connect(modele, &QAbstractItemModel::layoutChanged, this, relire);
    connect(modele, &QAbstractItemModel::dataChanged, this, &ModeleSorties::surDonnees);
    connect(modele, &QObject::destroyed, this, [this] { setSource({}); });
}

void ModeleSorties::setCle(const QString &cle)
{
    if (cle == m_cle)
        return;
    m_cle = cle;
    reconcilier(true);
    emit cleChanged();
}

void ModeleSorties::setDuree(int duree)
{
    if (duree == m_duree)
        return;
    m_duree = duree;
    emit dureeChanged();
}

void ModeleSorties::setRetard(int retard)
{
    if (retard == m_retard)
        return;
    m_retard = retard;
    emit dureeChanged();
}

int ModeleSorties::nombrePartants() const
{
    return int(std::count_if(m_rangs.cbegin(), m_rangs.cend(), [](const Rang &r) { return r.partant; }));
}

int ModeleSorties::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rangs.size());
}

QVariant ModeleSorties::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rangs.size())
        return {};
    const Rang &rang = m_rangs[index.row()];
    if (role == m_rolePartant)
        return rang.partant;
    if (rang.partant)
        return rang.figee.value(role);
    const auto ou = m_rangSource.constFind(rang.cle);
    return ou == m_rangSource.cend() ? QVariant() : donneeSource(*ou, role);
}

QHash<int, QByteArray> ModeleSorties::roleNames() const
{
    return m_roles;
}

QStringList ModeleSorties::clesSource() const
{
    QStringList cles;
    if (m_modele) {
        const int role = m_modele->roleNames().key(m_cle.toUtf8(), -1);
        const int n = m_modele->rowCount();
        cles.reserve(n);
        for (int i = 0; i < n; ++i)
            cles << (role < 0 ? QString::number(i) : m_modele->index(i, 0).data(role).toString());
    } else {
        for (const QVariant &v : m_liste)
            cles << (v.typeId() == QMetaType::Bool ? QStringLiteral("present")
                     : m_cle.isEmpty()             ? v.toString()
                                                   : v.toMap().value(m_cle).toString());
    }
    return rendreUniques(cles);
}

QVariant ModeleSorties::donneeSource(int rangSource, int role) const
{
    if (m_modele)
        return m_modele->index(rangSource, 0).data(role);
    if (role == m_roleDonnee && rangSource < m_liste.size())
        return m_liste[rangSource];
    return {};
}

QList<int> ModeleSorties::rolesSource() const
{
    QList<int> roles = m_roles.keys();
    roles.removeAll(m_rolePartant);
    return roles;
}

void ModeleSorties::figerSource(int premier, int dernier)
{
    const QStringList cles = clesSource();
    const QList<int> roles = rolesSource();
    for (int s = premier; s <= dernier && s < cles.size(); ++s) {
        for (Rang &rang : m_rangs) {
            if (rang.partant || rang.cle != cles[s])
                continue;
            rang.figee.clear();
            for (int role : roles)
                rang.figee.insert(role, donneeSource(s, role));
        }
    }
}

void ModeleSorties::figerTout()
{
    const QList<int> roles = rolesSource();
    for (Rang &rang : m_rangs) {
        if (rang.partant)
            continue;
        const auto ou = m_rangSource.constFind(rang.cle);
        if (ou == m_rangSource.cend())
            continue;
        rang.figee.clear();
        for (int role : roles)
            rang.figee.insert(role, donneeSource(*ou, role));
    }
}

void ModeleSorties::reconcilier(bool relire)
{
    const QStringList cles = clesSource();
    m_clesSource = cles;
    m_rangSource.clear();
    for (int i = 0; i < cles.size(); ++i)
        m_rangSource.insert(cles[i], i);
    const int avant = nombrePartants();
    const qint64 fin = m_montre.elapsed() + m_retard + m_duree;

    // The rows gone from the source start to leave, with the data they last had; one whose
    // data was not kept (its key changed in place) has nothing to show and goes at once.
    for (int i = int(m_rangs.size()) - 1; i >= 0; --i) {
        Rang &rang = m_rangs[i];
        if (rang.partant || m_rangSource.contains(rang.cle))
            continue;
        if (rang.figee.isEmpty()) {
            beginRemoveRows({}, i, i);
            m_rangs.removeAt(i);
            endRemoveRows();
            continue;
        }
        rang.partant = true;
        rang.fin = fin;
        emit dataChanged(index(i), index(i));
    }
    // Then the source's rows in its order, the leaving ones staying where they stood; a key
    // that comes back takes its leaving row again.
    int pos = 0;
    bool deplace = false;
    for (const QString &cle : cles) {
        while (pos < m_rangs.size() && m_rangs[pos].partant && m_rangs[pos].cle != cle)
            ++pos;
        if (pos >= m_rangs.size() || m_rangs[pos].cle != cle) {
            int j = pos + 1;
            while (j < m_rangs.size() && m_rangs[j].cle != cle)
                ++j;
            // Before `pos` stand only rows already placed and leaving ones: a key back further
            // down than where it left takes its leaving row there, and never gets a second one.
            int avantPos = pos - 1;
            while (avantPos >= 0 && !(m_rangs[avantPos].partant && m_rangs[avantPos].cle == cle))
                --avantPos;
            if (j < m_rangs.size()) {
                beginMoveRows({}, j, j, {}, pos);
                m_rangs.move(j, pos);
                endMoveRows();
                deplace = true;
            } else if (avantPos >= 0) {
                if (avantPos < pos - 1) {
                    beginMoveRows({}, avantPos, avantPos, {}, pos);
                    m_rangs.move(avantPos, pos - 1);
                    endMoveRows();
                    deplace = true;
                }
                --pos;
            } else {
                beginInsertRows({}, pos, pos);
                m_rangs.insert(pos, Rang{.cle = cle, .figee = {}});
                endInsertRows();
                ++pos;
                continue;
            }
        }
        Rang &rang = m_rangs[pos];
        // A row taken back, or kept across a reset, reads its source again.
        if (rang.partant || relire) {
            rang.partant = false;
            rang.figee.clear();
            emit dataChanged(index(pos), index(pos));
        }
        ++pos;
    }
    armer();
    if (nombrePartants() != avant)
        emit nombrePartantsChanged();
    if (deplace)
        emit ordreChange();
}

void ModeleSorties::surDonnees(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles)
{
    // A row whose key changed is another node: the rows are followed again.
    const int roleCle = m_modele ? m_modele->roleNames().key(m_cle.toUtf8(), -1) : -1;
    for (int s = haut.row(); s <= bas.row(); ++s) {
        if (roleCle >= 0 &&
            (s >= m_clesSource.size() || m_modele->index(s, 0).data(roleCle).toString() != m_clesSource[s])) {
            reconcilier(false);
            break;
        }
    }
    QHash<QString, int> rangDe;
    for (int i = 0; i < m_rangs.size(); ++i)
        if (!m_rangs[i].partant)
            rangDe.insert(m_rangs[i].cle, i);
    for (int s = haut.row(); s <= bas.row() && s < m_clesSource.size(); ++s)
        if (const auto ou = rangDe.constFind(m_clesSource[s]); ou != rangDe.cend())
            emit dataChanged(index(*ou), index(*ou), roles);
}

void ModeleSorties::echeance()
{
    const qint64 maintenant = m_montre.elapsed();
    bool parti = false;
    for (int i = int(m_rangs.size()) - 1; i >= 0; --i) {
        if (!m_rangs[i].partant || m_rangs[i].fin > maintenant)
            continue;
        beginRemoveRows({}, i, i);
        m_rangs.removeAt(i);
        endRemoveRows();
        parti = true;
    }
    armer();
    if (parti)
        emit nombrePartantsChanged();
}

void ModeleSorties::armer()
{
    qint64 prochaine = -1;
    for (const Rang &rang : m_rangs)
        if (rang.partant && (prochaine < 0 || rang.fin < prochaine))
            prochaine = rang.fin;
    if (prochaine < 0) {
        m_minuteur.stop();
        return;
    }
    m_minuteur.start(int(std::max<qint64>(0, prochaine - m_montre.elapsed())));
}
