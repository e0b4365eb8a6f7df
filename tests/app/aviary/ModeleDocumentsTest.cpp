#include "aviary/ModeleDocuments.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What the editor hands back is the text it was given, whatever French typography or a tool
// put in it; the breaks the user types are newlines.
TEST(ModeleDocuments, TheEditorsTextIsTheFilesTextByteForByte)
{
    const QString textes[] = {
        QStringLiteral("# Notes\n\nCafé\u00a0: « guillemets\u202fà\u00a0la française »\n"),
        QStringLiteral("- [ ] une\ttabulation\n- [x] \U0001F426 hors du plan de base"),
        QStringLiteral("\n\nlignes vides en tête et en queue\n\n"),
        QString(),
    };
    for (const QString &texte : textes) {
        QTextDocument document;
        document.setPlainText(texte);
        EXPECT_EQ(ModeleDocuments::texteDe(document), texte) << texte.toStdString();
    }

    QTextDocument document;
    document.setPlainText(QStringLiteral("Note\u00a0:"));
    QTextCursor curseur(&document);
    curseur.movePosition(QTextCursor::End);
    curseur.insertBlock();
    curseur.insertText(QStringLiteral("suite"));
    curseur.insertText(QString(QChar::LineSeparator) + QStringLiteral("fin"));
    EXPECT_EQ(ModeleDocuments::texteDe(document), QStringLiteral("Note\u00a0:\nsuite\nfin"));
}

} // namespace
