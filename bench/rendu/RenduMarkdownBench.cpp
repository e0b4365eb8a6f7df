// A document of 64 KiB read as the documents' view draws it: its blocks, then each block's
// inline marks as rich text, beside the least any such drawing does, each block's text escaped
// for rich text with Qt's own escaping, the sides taken in turn.
#include "../commun/Rondes.h"
#include "aviary/MarkdownLite.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Prose as agents write it: long plain runs, now and then a bold word, some code, a link.
QString document()
{
    const QStringList phrases{
        QStringLiteral("The reader keeps the file open and follows what the agent appends to it, "),
        QStringLiteral("one line at a time, with **each record** parsed off the GUI thread; "),
        QStringLiteral("a call to `lireJournal()` returns the events in file order & nothing else, "),
        QStringLiteral("see [the notes](https://exemple.org/notes) for the \"details\" <and more>. "),
        QStringLiteral("Its _state_ is small: where it stopped, and the line it had begun. "),
    };
    QString texte;
    for (int i = 0; texte.size() < 64 * 1024; ++i) {
        if (i % 7 == 0)
            texte += QStringLiteral("\n## Part %1\n\n").arg(i / 7 + 1);
        texte += i % 5 == 4 ? QStringLiteral("- ") + phrases[i % phrases.size()] + u'\n'
                            : phrases[i % phrases.size()];
        if (i % 3 == 2)
            texte += QStringLiteral("\n\n");
    }
    return texte;
}

QStringList textes(const QList<MarkdownLite::BlocMD> &blocs)
{
    namespace B = MarkdownLite::Bloc;
    QStringList sortie;
    for (const auto &bloc : blocs) {
        if (const auto *p = std::get_if<B::Paragraphe>(&bloc))
            sortie << p->texte;
        else if (const auto *u = std::get_if<B::Puce>(&bloc))
            sortie << u->texte;
    }
    return sortie;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication appli(argc, argv);
    const int rondes = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    const QString doc = document();
    qsizetype garde = 0;
    QElapsedTimer chrono;
    const auto rendu = [&] {
        chrono.start();
        for (const QString &t : textes(MarkdownLite::blocs(doc)))
            garde += MarkdownLite::enLigne(t).size();
        return double(chrono.nsecsElapsed()) / 1e6;
    };
    const auto echappe = [&] {
        chrono.start();
        for (const QString &t : textes(MarkdownLite::blocs(doc)))
            garde += t.toHtmlEscaped().size();
        return double(chrono.nsecsElapsed()) / 1e6;
    };
    rendu();
    echappe();
    const auto [a, b] = banc::alterner(rondes, rendu, echappe);
    std::printf("document: %lld characters, %lld inline blocks\n", qlonglong(doc.size()),
                qlonglong(textes(MarkdownLite::blocs(doc)).size()));
    const double rapport = banc::imprimerPaire("the document's blocks and inline marks", "rendered",
                                               banc::resumer(a), "escaped", banc::resumer(b));
    const bool tenu = rapport <= 4;
    std::printf("goal (≤ 4× the blocks escaped by Qt): %s\n", tenu ? "met" : "NOT met");
    return garde < 0 || !tenu ? 1 : 0;
}
