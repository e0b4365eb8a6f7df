#include "settings/RosterPanneau.h"

#include "kit/agents/NommageTerminal.h"
#include "settings/RosterNoms.h"

#include <QRegularExpression>

RosterPanneau::RosterPanneau(QObject *parent)
    : QObject(parent), m_texte(RosterNoms::effectif().join(u'\n'))
{
}

void RosterPanneau::modifier(const QString &texte)
{
    // The first showing of the text is not an edit.
    if (texte == m_texte)
        return;
    m_texte = texte;
    static const QRegularExpression sautDeLigne(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"));
    const QStringList lignes = texte.split(sautDeLigne);
    const RosterNoms::MotsReserves mots = RosterNoms::motsReserves();
    QStringList messages;
    for (const RosterNoms::NomRefuse &r : RosterNoms::trier(lignes, mots.lanceurs, mots.modeles).refuses)
        messages << RosterNoms::message(r);
    const QString refuses = messages.join(u' ');
    RosterNoms::enregistrer(lignes);
    if (refuses != m_refuses) {
        m_refuses = refuses;
        emit refusesChanged();
    }
}

void RosterPanneau::revenir()
{
    RosterNoms::enregistrer({});
    m_texte = NommageTerminal::pool().join(u'\n');
    emit texteChanged();
    if (!m_refuses.isEmpty()) {
        m_refuses.clear();
        emit refusesChanged();
    }
}
