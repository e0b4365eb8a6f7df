#include "transcripts/SourceJournal.h"

#include "transcripts/CibleJournal.h"
#include "transcripts/LecteurClaude.h"
#include "transcripts/LecteurGrok.h"
#include "transcripts/LecteurKimi.h"
#include "transcripts/LecteurRollout.h"

const SourceJournal &SourceJournal::claude()
{
    static const SourceJournal s{
        .id = QStringLiteral("claude.spike"),
        .cliId = QStringLiteral("claude"),
        .titre = QStringLiteral("claude"),
        .symbole = QStringLiteral("bubble.left.and.text.bubble.right"),
        .tailleParDefaut = 200000,
        .trouver = [](const QString &base, const std::optional<QString> &dossier,
                      const std::optional<QString> &session) -> std::optional<QString> {
            if (session)
                return CibleJournal::transcript(base, *session);
            return SourceJournalClaude::dernierTranscript(dossier);
        },
        .lire = LecteurClaude::lire,
    };
    return s;
}

const SourceJournal &SourceJournal::grok()
{
    static const SourceJournal s{
        .id = QStringLiteral("grok.spike"),
        .cliId = QStringLiteral("grok"),
        .titre = QStringLiteral("grok"),
        .symbole = QStringLiteral("bolt"),
        .tailleParDefaut = 2000000,
        .trouver = [](const QString &base, const std::optional<QString> &dossier,
                      const std::optional<QString> &session) { return CibleJournalGrok::trouver(dossier, session, base); },
        .lire = LecteurGrok::lire,
    };
    return s;
}

const SourceJournal &SourceJournal::codex()
{
    static const SourceJournal s{
        .id = QStringLiteral("codex.spike"),
        .cliId = QStringLiteral("codex"),
        .titre = QStringLiteral("codex"),
        .symbole = QStringLiteral("text.book.closed"),
        .tailleParDefaut = 258400,
        .trouver = SourceJournalCodex::trouver,
        .lire = [](const QByteArray &ligne) {
            const auto e = LecteurRollout::lire(ligne);
            return e ? EvenementsJournal{*e} : EvenementsJournal{};
        },
    };
    return s;
}

const SourceJournal &SourceJournal::kimi()
{
    static const SourceJournal s{
        .id = QStringLiteral("kimi.spike"),
        .cliId = QStringLiteral("kimi"),
        .titre = QStringLiteral("kimi"),
        .symbole = QStringLiteral("moon.stars"),
        .tailleParDefaut = 1048576,
        .trouver = CibleJournalKimi::trouver,
        .lire = [](const QByteArray &ligne) { return LecteurKimi().lire(ligne); },
        .nouveauLecteur =
            [] {
                auto lecteur = std::make_shared<LecteurKimi>();
                return std::function<EvenementsJournal(const QByteArray &)>(
                    [lecteur](const QByteArray &ligne) { return lecteur->lire(ligne); });
            },
    };
    return s;
}

const SourceJournal *SourceJournal::pour(const QString &cliId)
{
    for (const SourceJournal *s : {&codex(), &claude(), &grok(), &kimi()})
        if (s->cliId == cliId)
            return s;
    return nullptr;
}
