#include "transcripts/SourceJournal.h"

#include "transcripts/CibleJournal.h"
#include "transcripts/LecteurClaude.h"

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

const SourceJournal *SourceJournal::pour(const QString &cliId)
{
    if (cliId == claude().cliId)
        return &claude();
    return nullptr;
}
