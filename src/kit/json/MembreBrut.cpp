#include "kit/json/MembreBrut.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace MembreBrut {

namespace {

class Curseur {
public:
    explicit Curseur(QByteArrayView texte) : m_texte(texte) {}

    void blancs()
    {
        while (m_i < m_texte.size() && (m_texte[m_i] == ' ' || m_texte[m_i] == '\t' || m_texte[m_i] == '\n' ||
                                        m_texte[m_i] == '\r'))
            ++m_i;
    }
    bool lire(char c)
    {
        blancs();
        if (m_i >= m_texte.size() || m_texte[m_i] != c)
            return false;
        ++m_i;
        return true;
    }
    bool voit(char c)
    {
        blancs();
        return m_i < m_texte.size() && m_texte[m_i] == c;
    }

    // A string, its quotes included.
    std::optional<QByteArrayView> chaine()
    {
        blancs();
        const qsizetype debut = m_i;
        if (m_i >= m_texte.size() || m_texte[m_i] != '"')
            return std::nullopt;
        for (++m_i; m_i < m_texte.size(); ++m_i) {
            if (m_texte[m_i] == '\\')
                ++m_i;
            else if (m_texte[m_i] == '"')
                return m_texte.sliced(debut, ++m_i - debut);
        }
        return std::nullopt;
    }

    std::optional<QByteArrayView> valeur()
    {
        blancs();
        if (m_i >= m_texte.size())
            return std::nullopt;
        const char c = m_texte[m_i];
        if (c == '"')
            return chaine();
        const qsizetype debut = m_i;
        if (c == '{' || c == '[') {
            int profondeur = 0;
            while (m_i < m_texte.size()) {
                const char d = m_texte[m_i];
                if (d == '"') {
                    if (!chaine())
                        return std::nullopt;
                    continue;
                }
                ++m_i;
                if (d == '{' || d == '[')
                    ++profondeur;
                else if ((d == '}' || d == ']') && --profondeur == 0)
                    return m_texte.sliced(debut, m_i - debut);
            }
            return std::nullopt;
        }
        while (m_i < m_texte.size() && !QByteArrayView(",}] \t\r\n").contains(m_texte[m_i]))
            ++m_i;
        if (m_i == debut)
            return std::nullopt;
        return m_texte.sliced(debut, m_i - debut);
    }

private:
    QByteArrayView m_texte;
    qsizetype m_i = 0;
};

// A key written with escapes is decoded before it is compared.
bool memeCle(QByteArrayView brute, QByteArrayView cle)
{
    const QByteArrayView dedans = brute.sliced(1, brute.size() - 2);
    if (!dedans.contains('\\'))
        return dedans == cle;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + brute.toByteArray() + "]");
    return doc.array().at(0).toString().toUtf8() == cle;
}

} // namespace

std::optional<QByteArrayView> valeur(QByteArrayView objet, QByteArrayView cle)
{
    Curseur curseur(objet);
    if (!curseur.lire('{'))
        return std::nullopt;
    std::optional<QByteArrayView> trouvee;
    if (curseur.lire('}'))
        return trouvee;
    for (;;) {
        const auto nom = curseur.chaine();
        if (!nom || !curseur.lire(':'))
            return std::nullopt;
        const auto v = curseur.valeur();
        if (!v)
            return std::nullopt;
        if (memeCle(*nom, cle))
            trouvee = v;
        if (curseur.lire(','))
            continue;
        if (curseur.lire('}'))
            return trouvee;
        return std::nullopt;
    }
}

} // namespace MembreBrut
