#include "transcripts/MorceauxReponse.h"

#include "transcripts/RenduConversation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

MorceauxReponse::MorceauxReponse(const QString &couleurCode, QObject *parent, Lecture lecture)
    : QAbstractListModel(parent), m_couleurCode(couleurCode), m_lecture(lecture)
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
        return s.morceau.code;
    case TexteRole:
        return s.morceau.code || m_lecture == Lecture::Verbatim ? s.morceau.texte : QString();
    case HtmlRole:
        return s.html;
    case SuiteRole:
        return s.morceau.suite;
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
    return std::any_of(m_sections.cbegin(), m_sections.cend(),
                       [](const Section &s) { return s.morceau.code; });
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

void MorceauxReponse::rendre(Section &s)
{
    m_rendus += s.morceau.texte.size();
    if (!s.morceau.code && m_lecture == Lecture::Reponse)
        s.html =
            RenduConversation::rendu(s.morceau.texte, m_couleurCode, RenduConversation::tailleCodeEnLigne);
}

void MorceauxReponse::setCouleurCode(const QString &couleur)
{
    if (couleur == m_couleurCode)
        return;
    m_couleurCode = couleur;
    if (m_lecture == Lecture::Verbatim)
        return;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).morceau.code)
            continue;
        rendre(m_sections[i]);
        emit dataChanged(index(int(i)), index(int(i)), {HtmlRole});
    }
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
    const RenduConversation::Section depart =
        garde > 0 ? m_sections.at(garde).morceau : RenduConversation::Section{};
    QList<Section> suite;
    for (RenduConversation::Section &m : RenduConversation::sections(
             texte, depart.debut, depart.code, depart.suite, sectionMin, m_lecture == Lecture::Reponse))
        suite.push_back({std::move(m), {}, true});
    m_texte = texte;
    // A section stays its piece's last until one goes on from it.
    for (qsizetype i = 0; i < suite.size(); ++i)
        suite[i].fin = i + 1 >= suite.size() || !suite.at(i + 1).morceau.suite;
    qsizetype i = 0;
    for (; i < suite.size() && garde + i < m_sections.size(); ++i) {
        Section &avant = m_sections[garde + i];
        Section &apres = suite[i];
        const QModelIndex rang = index(int(garde + i));
        if (avant.morceau == apres.morceau) {
            if (avant.fin != apres.fin) {
                avant.fin = apres.fin;
                emit dataChanged(rang, rang, {FinRole});
            }
            continue;
        }
        rendre(apres);
        avant = std::move(apres);
        emit dataChanged(rang, rang);
    }
    if (garde + i < m_sections.size()) {
        beginRemoveRows({}, int(garde + i), int(m_sections.size() - 1));
        m_sections.resize(garde + i);
        endRemoveRows();
    } else if (i < suite.size()) {
        beginInsertRows({}, int(m_sections.size()), int(m_sections.size() + suite.size() - i - 1));
        for (; i < suite.size(); ++i) {
            rendre(suite[i]);
            m_sections.push_back(std::move(suite[i]));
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
        QVariantMap m{{QStringLiteral("code"), s.morceau.code},
                      {QStringLiteral("suite"), s.morceau.suite},
                      {QStringLiteral("fin"), s.fin}};
        if (s.morceau.code || m_lecture == Lecture::Verbatim)
            m.insert(QStringLiteral("texte"), s.morceau.texte);
        else
            m.insert(QStringLiteral("html"), s.html);
        l.push_back(m);
    }
    return l;
}

void MorceauxReponse::copierMorceau(int rang) const
{
    if (rang < 0 || rang >= m_sections.size())
        return;
    qsizetype debut = rang, fin = rang;
    while (debut > 0 && m_sections.at(debut).morceau.suite)
        --debut;
    while (fin + 1 < m_sections.size() && m_sections.at(fin + 1).morceau.suite)
        ++fin;
    // A piece is cut after a line feed: its sections joined by one are the piece.
    QStringList textes;
    for (qsizetype i = debut; i <= fin; ++i)
        textes.push_back(m_sections.at(i).morceau.texte);
    QGuiApplication::clipboard()->setText(textes.join(u'\n'));
}
