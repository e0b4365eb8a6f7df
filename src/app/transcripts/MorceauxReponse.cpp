#include "transcripts/MorceauxReponse.h"

#include "transcripts/RenduConversation.h"

#include <QVariantMap>

MorceauxReponse::MorceauxReponse(const QString &couleurCode, QObject *parent)
    : QAbstractListModel(parent), m_couleurCode(couleurCode)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(frameMs);
    connect(&m_frame, &QTimer::timeout, this, &MorceauxReponse::appliquer);
}

int MorceauxReponse::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant MorceauxReponse::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sections.size())
        return {};
    const Section &s = m_sections.at(index.row());
    switch (role) {
    case CodeRole:
        return s.code;
    case TexteRole:
        return s.code ? s.texte : QString();
    case HtmlRole:
        return s.html;
    case SuiteRole:
        return s.suite;
    case FinRole:
        return s.fin;
    default:
        return {};
    }
}

QHash<int, QByteArray> MorceauxReponse::roleNames() const
{
    return {
        {CodeRole, "code"}, {TexteRole, "texte"}, {HtmlRole, "html"}, {SuiteRole, "suite"}, {FinRole, "fin"}};
}

bool MorceauxReponse::avecCode() const
{
    return std::any_of(m_sections.cbegin(), m_sections.cend(), [](const Section &s) { return s.code; });
}

void MorceauxReponse::changer(const QString &texte)
{
    m_attente = texte;
    m_change = true;
    // The first answer is drawn as soon as asked; what streams in after waits for the frame.
    if (m_sections.isEmpty() && m_texte.isEmpty())
        appliquer();
    else if (!m_frame.isActive())
        m_frame.start();
}

void MorceauxReponse::setCouleurCode(const QString &couleur)
{
    if (couleur == m_couleurCode)
        return;
    m_couleurCode = couleur;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        Section &s = m_sections[i];
        if (s.code)
            continue;
        s.html = RenduConversation::rendu(s.texte, m_couleurCode, RenduConversation::tailleCodeEnLigne);
        m_rendus += s.texte.size();
        emit dataChanged(index(int(i)), index(int(i)), {HtmlRole});
    }
}

QList<MorceauxReponse::Section> MorceauxReponse::couper(const QString &texte, qsizetype depuis, bool code,
                                                        bool suite) const
{
    QList<Section> sections;
    qsizetype debutTampon = depuis, taille = 0;
    QStringList tampon;
    const auto vider = [&](bool suivante) {
        if (tampon.isEmpty())
            return;
        Section s{debutTampon, code, suite, tampon.join(u'\n'), {}, true};
        sections.push_back(std::move(s));
        tampon.clear();
        taille = 0;
        suite = suivante;
    };
    const qsizetype n = texte.size();
    for (qsizetype pos = depuis;;) {
        qsizetype fin = texte.indexOf(u'\n', pos);
        if (fin < 0)
            fin = n;
        const QStringView ligne = QStringView(texte).mid(pos, fin - pos);
        if (ligne.startsWith(u"```")) {
            vider(false);
            code = !code;
            suite = false;
        } else {
            if (tampon.isEmpty())
                debutTampon = pos;
            tampon.push_back(ligne.toString());
            taille += ligne.size() + 1;
            // Cut after a whole line only: the next one starts the next section.
            if (!code && taille >= sectionMin && fin < n)
                vider(true);
        }
        if (fin >= n)
            break;
        pos = fin + 1;
    }
    vider(false);
    return sections;
}

void MorceauxReponse::appliquer()
{
    m_frame.stop();
    if (!std::exchange(m_change, false))
        return;
    const QString texte = std::exchange(m_attente, {});
    const bool avaitCode = avecCode();
    // An answer that grows is cut again from its last section on; any other from its start.
    qsizetype garde = 0;
    if (!m_sections.isEmpty() && texte.size() >= m_texte.size() && texte.startsWith(m_texte))
        garde = m_sections.size() - 1;
    QList<Section> suite = garde > 0 ? couper(texte, m_sections.at(garde).debut, m_sections.at(garde).code,
                                              m_sections.at(garde).suite)
                                     : couper(texte, 0, false, false);
    m_texte = texte;
    // A section stays a piece's last until one goes on from it.
    for (qsizetype i = 0; i < suite.size(); ++i)
        suite[i].fin = i + 1 >= suite.size() || !suite.at(i + 1).suite;
    qsizetype i = 0;
    for (; i < suite.size() && garde + i < m_sections.size(); ++i) {
        Section &avant = m_sections[garde + i];
        Section &apres = suite[i];
        if (avant == apres) {
            if (avant.fin != apres.fin) {
                avant.fin = apres.fin;
                emit dataChanged(index(int(garde + i)), index(int(garde + i)), {FinRole});
            }
            continue;
        }
        if (!apres.code) {
            apres.html =
                RenduConversation::rendu(apres.texte, m_couleurCode, RenduConversation::tailleCodeEnLigne);
            m_rendus += apres.texte.size();
        }
        avant = std::move(apres);
        emit dataChanged(index(int(garde + i)), index(int(garde + i)));
    }
    if (garde + i < m_sections.size()) {
        beginRemoveRows({}, int(garde + i), int(m_sections.size() - 1));
        m_sections.resize(garde + i);
        endRemoveRows();
    } else if (i < suite.size()) {
        beginInsertRows({}, int(m_sections.size()), int(m_sections.size() + suite.size() - i - 1));
        for (; i < suite.size(); ++i) {
            Section s = std::move(suite[i]);
            if (!s.code) {
                s.html =
                    RenduConversation::rendu(s.texte, m_couleurCode, RenduConversation::tailleCodeEnLigne);
                m_rendus += s.texte.size();
            }
            m_sections.push_back(std::move(s));
        }
        endInsertRows();
    }
    if (avecCode() != avaitCode)
        emit avecCodeChanged();
}

QVariantList MorceauxReponse::liste() const
{
    QVariantList l;
    for (const Section &s : m_sections) {
        QVariantMap m{{QStringLiteral("code"), s.code},
                      {QStringLiteral("suite"), s.suite},
                      {QStringLiteral("fin"), s.fin}};
        if (s.code)
            m.insert(QStringLiteral("texte"), s.texte);
        else
            m.insert(QStringLiteral("html"), s.html);
        l.push_back(m);
    }
    return l;
}
