#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

struct zip_file;

// One entry of a zip archive, inflated as it is read: an XML reader over it holds a few
// kilobytes of it at a time, never the whole part. Reading past `plafond` inflated bytes is
// an error, whatever the entry claims.
class EntreeZip : public QIODevice {
public:
    EntreeZip(zip_file *fichier, qint64 plafond);
    ~EntreeZip() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 lus() const { return m_lus; }
    // Reads what is left, so that the entry's checksum is verified; none when all went well,
    // else what went wrong.
    std::optional<QString> terminer();
    bool depasse() const { return m_depasse; }

protected:
    qint64 readData(char *donnees, qint64 taille) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file *m_fichier;
    qint64 m_plafond;
    qint64 m_lus = 0;
    bool m_fin = false;
    bool m_depasse = false;
    std::optional<QString> m_erreur;
};
