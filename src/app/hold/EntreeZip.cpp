#include "hold/EntreeZip.h"

#include <zip.h>

#include <array>

EntreeZip::EntreeZip(zip_file *fichier, qint64 plafond) : m_fichier(fichier), m_plafond(plafond)
{
    QIODevice::open(QIODevice::ReadOnly);
}

EntreeZip::~EntreeZip()
{
    if (m_fichier)
        zip_fclose(m_fichier);
}

bool EntreeZip::atEnd() const { return m_fin && QIODevice::atEnd(); }

qint64 EntreeZip::readData(char *donnees, qint64 taille)
{
    if (m_fin || taille <= 0)
        return 0;
    const zip_int64_t n = zip_fread(m_fichier, donnees, zip_uint64_t(taille));
    if (n < 0) {
        m_erreur = QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_fichier)));
        m_fin = true;
        return -1;
    }
    if (n == 0) {
        m_fin = true;
        return 0;
    }
    m_lus += n;
    if (m_lus > m_plafond) {
        m_depasse = true;
        m_fin = true;
        return -1;
    }
    return n;
}

std::optional<QString> EntreeZip::terminer()
{
    std::array<char, 1 << 16> tampon;
    while (!m_fin)
        if (readData(tampon.data(), qint64(tampon.size())) < 0)
            break;
    return m_erreur;
}
