#include "kit/voice/RedressementDictee.h"

#include "kit/voice/TexteVoix.h"

namespace {

// Elided words ("d'ouvrir") become two words ("d'", "ouvrir"); typographic apostrophes
// become straight ones on the way.
QStringList mots(const QString &phrase)
{
    QString t = phrase;
    t.replace(u'\'', QStringLiteral("' "));
    t.replace(QChar(0x2019), QStringLiteral("' "));
    return t.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

const QStringList &RedressementDictee::verbes()
{
    static const QStringList v{QStringLiteral("demande"), QStringLiteral("demandez"), QStringLiteral("dis"),
                               QStringLiteral("dites")};
    return v;
}

const QStringList &RedressementDictee::separateurs()
{
    static const QStringList s{QStringLiteral("de"), QStringLiteral("d'"), QStringLiteral("qu'")};
    return s;
}

const QStringList &RedressementDictee::pronoms()
{
    static const QStringList p{QStringLiteral("il"), QStringLiteral("elle"), QStringLiteral("on")};
    return p;
}

const QStringList &RedressementDictee::remplissage()
{
    static const QStringList r{QStringLiteral("a"),     QStringLiteral("à"),  QStringLiteral("au"),
                               QStringLiteral("agent"), QStringLiteral("la"), QStringLiteral("session"),
                               QStringLiteral("le")};
    return r;
}

RedressementDictee RedressementDictee::redresser(const QString &phrase, const QStringList &agents)
{
    const QStringList bas = mots(phrase.toLower());
    if (bas.isEmpty() || !verbes().contains(bas.first()))
        return {TelQuel{}};
    qsizetype separateur = -1;
    for (qsizetype i = 1; i < bas.size(); ++i) {
        if (separateurs().contains(bas[i])) {
            separateur = i;
            break;
        }
    }
    if (separateur < 0)
        return {TelQuel{}};
    QStringList adresse;
    for (qsizetype i = 1; i < separateur; ++i) {
        if (!remplissage().contains(bas[i]))
            adresse << bas[i];
    }
    if (adresse.isEmpty())
        return {TelQuel{}};
    const QString entendu = adresse.join(u' ');

    const QStringList tels = mots(phrase);
    qsizetype debut = separateur + 1;
    if (bas[separateur] == u"qu'" && debut < bas.size() && pronoms().contains(bas[debut]))
        ++debut;
    QString instruction;
    if (debut < tels.size()) {
        instruction = tels.mid(debut).join(u' ');
        instruction.replace(QStringLiteral("' "), QStringLiteral("'"));
    }

    const auto nom = TexteVoix::agent(entendu, agents);
    if (nom && !instruction.trimmed().isEmpty())
        return {Vers{*nom, instruction}};
    return {Clarifier{entendu}};
}
