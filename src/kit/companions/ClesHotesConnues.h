#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The SSH host keys the phone knows, per host, with which it judges the key a server presents.
// Keys are kept in short form ("type blob"), oldest first; no host maps to an empty list.
class ClesHotesConnues {
public:
    enum class Verdict { inconnue, connue, differente };

    ClesHotesConnues() = default;
    // Unusable lines are skipped; a host left without keys is dropped.
    explicit ClesHotesConnues(const QMap<QString, QStringList> &lignes);

    const QMap<QString, QStringList> &table() const { return m_table; }
    QStringList connues(const QString &hote) const;
    // A host with keys judges an unusable presented line `differente`.
    Verdict verdict(const QString &hote, const QString &cle) const;

    void apprendre(const QString &hote, const QString &cle);
    void poser(const QString &hote, const QStringList &cles);
    void oublier(const QString &hote);

    // Any layout is read; bytes that are not an object of arrays of strings give an empty table.
    static ClesHotesConnues lireJSON(const QByteArray &octets);
    // Indented, hosts in sorted order.
    QByteArray ecrireJSON() const;

    // A host key as the server presents it (SSH wire format) in short form.
    static std::optional<QString> ligneDepuisBlob(const QByteArray &blob);

    bool operator==(const ClesHotesConnues &) const = default;

private:
    QMap<QString, QStringList> m_table;
};
