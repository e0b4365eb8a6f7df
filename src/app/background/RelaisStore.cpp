#include "background/RelaisStore.h"

#include <QHash>

#include <algorithm>

RelaisStore::RelaisStore(QObject *parent) : QObject(parent) {}

void RelaisStore::setFile(QList<Relais> file)
{
    m_file = std::move(file);
    emit fileChanged();
}

std::optional<Relais> RelaisStore::relais(const QString &id) const
{
    for (const Relais &r : m_file)
        if (r.id == id)
            return r;
    return std::nullopt;
}

void RelaisStore::ajouter(const Relais &relais)
{
    const auto it = std::find_if(m_file.begin(), m_file.end(), [&](const Relais &r) { return r.id == relais.id; });
    if (it != m_file.end())
        *it = relais;
    else
        m_file.append(relais);
    emit fileChanged();
}

int RelaisStore::annuler(const QStringList &ids)
{
    int n = 0;
    for (const QString &id : ids) {
        const auto it = std::find_if(m_file.begin(), m_file.end(), [&](const Relais &r) { return r.id == id; });
        if (it != m_file.end() && it->etat == EtatRelais::arme) {
            it->etat = EtatRelais::annule;
            ++n;
        }
    }
    if (n > 0)
        emit fileChanged();
    return n;
}

void RelaisStore::ranger(const QDateTime &now)
{
    const auto n = m_file.removeIf([&](const Relais &r) {
        return r.etat != EtatRelais::arme && r.reference().msecsTo(now) > conservationSecondes * 1000;
    });
    if (n > 0)
        emit fileChanged();
}

bool RelaisStore::modifier(const QString &id, const std::function<void(Relais &)> &changement)
{
    for (Relais &r : m_file)
        if (r.id == id) {
            changement(r);
            emit fileChanged();
            return true;
        }
    return false;
}

int RelaisStore::armesSur(const SourceRelais &source) const
{
    return int(std::count_if(m_file.begin(), m_file.end(),
                             [&](const Relais &r) { return r.etat == EtatRelais::arme && r.source == source; }));
}

qsizetype RelaisStore::borner(QList<Relais> &file)
{
    QHash<QString, int> parSource;
    const auto cle = [](const SourceRelais &s) {
        if (const auto *t = std::get_if<SourceRelais::Terminal>(&s.cas))
            return QStringLiteral("t:") + t->nom;
        return QStringLiteral("m:") + std::get<SourceRelais::Mission>(s.cas).id;
    };
    return file.removeIf(
        [&](const Relais &r) { return r.etat == EtatRelais::arme && ++parSource[cle(r.source)] > maxParSource; });
}

QJsonArray RelaisStore::versJson() const
{
    QJsonArray t;
    for (const Relais &r : m_file)
        t.append(r.versJson());
    return t;
}

QList<Relais> RelaisStore::depuisJson(const QJsonArray &tableau, const QDateTime &maintenant)
{
    QList<Relais> file;
    for (const QJsonValue &v : tableau)
        if (v.isObject())
            file.append(Relais::depuisJson(v.toObject(), maintenant));
    return file;
}
