#include "transcripts/BlocsConversation.h"

namespace {

struct Apparence {
    QString symbole;
    QString teinte;
};

Apparence apparence(const QString &genre)
{
    if (genre == u"read")
        return {QStringLiteral("doc.text"), QStringLiteral("cyan")};
    if (genre == u"search")
        return {QStringLiteral("magnifyingglass"), QStringLiteral("orchestrator")};
    if (genre == u"edit")
        return {QStringLiteral("pencil"), QStringLiteral("forge")};
    if (genre == u"execute")
        return {QStringLiteral("play.fill"), QStringLiteral("warn")};
    if (genre == u"fetch")
        return {QStringLiteral("arrow.down.circle"), QStringLiteral("textBody")};
    return {QStringLiteral("circle"), QStringLiteral("textBody")};
}

} // namespace

QString OutilACP::symbole() const
{
    return apparence(genre).symbole;
}
QString OutilACP::teinte() const
{
    return apparence(genre).teinte;
}

namespace BlocACP {

int id(const Bloc &bloc)
{
    return std::visit([](const auto &b) { return b.id; }, bloc);
}

QString genre(const Bloc &bloc)
{
    static const char *const noms[] = {"moi", "raisonnement", "prose", "permission", "tropLongue"};
    return QString::fromLatin1(noms[bloc.index()]);
}

} // namespace BlocACP
