#include "mcp/TramesMCP.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// Feeds the pieces one after the other, as separate reads, and collects what comes out.
QList<QByteArray> messages(const QList<QByteArray> &lectures, qsizetype limite = TramesMCP::limiteParDefaut)
{
    QByteArray tampon;
    QList<QByteArray> sortis;
    for (const QByteArray &lu : lectures) {
        tampon += lu;
        for (;;) {
            const auto l = TramesMCP::prochain(tampon, limite);
            if (l.tropGrand) {
                sortis.append("<trop grand>");
                return sortis;
            }
            if (!l.message)
                break;
            sortis.append(*l.message);
        }
    }
    return sortis;
}

TEST(TramesMCP, LinesAndHeaderBlocksComeOutWhole)
{
    const QByteArray a = R"({"id":1})";
    const QByteArray b = R"({"id":2,"result":{"t":"é"}})";
    struct Cas {
        const char *nom;
        QList<QByteArray> lectures;
        QList<QByteArray> attendus;
    } cas[] = {
        {"LF, CRLF and empty lines", {a + "\n\r\n\n" + b + "\r\n"}, {a, b}},
        {"a line waits for its end", {a.left(3), a.mid(3), "\n"}, {a}},
        {"two framed messages in one read",
         {"Content-Length: 8\r\n\r\n" + a + "Content-Length: " + QByteArray::number(b.size()) + "\r\n\r\n" + b}, {a, b}},
        {"any case, spaces around the value, other headers",
         {"Content-Type: x\r\ncontent-LENGTH:  8 \r\nX-Autre: y\r\n\r\n" + a}, {a}},
        {"split over three reads", {"Content-Len", "gth: 8\r\n\r\n{\"i", "d\":1}"}, {a}},
        {"header block cut before its blank line", {"Content-Length: 8\r\n", "\r\n" + a}, {a}},
        {"a later length replaces an earlier one", {"Content-Length: 3\r\nContent-Length: 8\r\n\r\n" + a}, {a}},
        {"a length that is not a number gives an empty message", {"Content-Length: huit\r\n\r\n" + a + "\n"}, {"", a}},
        {"a blank length too", {"Content-Length:   \r\n\r\n" + a + "\n"}, {"", a}},
        {"a negative length is consumed as an empty message", {"Content-Length: -5\r\n\r\n" + a + "\n"}, {"", a}},
        {"both framings on one stream", {a + "\nContent-Length: " + QByteArray::number(b.size()) + "\r\n\r\n" + b + b + "\n"}, {a, b, b}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(messages(c.lectures), c.attendus) << c.nom;
}

// A line message that mentions content-length, followed by a blank CRLF line and more
// messages, is not taken for a header block: nothing after it is swallowed.
TEST(TramesMCP, ALineThatMentionsContentLengthIsNeverAHeaderBlock)
{
    const QByteArray note = R"({"method":"notifications/message","params":{"data":"Content-Length: 30"}})";
    const QByteArray reponse = R"({"id":1,"jsonrpc":"2.0","result":{}})";
    EXPECT_EQ(messages({note + "\r\n\r\n" + reponse + "\n"}), (QList<QByteArray>{note, reponse}));
    // A stray "Name: value" line is a line like any other.
    EXPECT_EQ(messages({"Warning: bruit\n" + reponse + "\r\n\r\n"}), (QList<QByteArray>{"Warning: bruit", reponse}));
    EXPECT_EQ(messages({"Warning: bruit\r\n", reponse + "\r\n"}), (QList<QByteArray>{"Warning: bruit", reponse}));
}

TEST(TramesMCP, ADeclaredLengthBeyondTheLimitIsRefused)
{
    EXPECT_EQ(messages({"Content-Length: 1025\r\n\r\n{}"}, 1024), (QList<QByteArray>{"<trop grand>"}));
    EXPECT_EQ(messages({"Content-Length: 99999999999999999999999\r\n\r\n{}\n"}, 1024), (QList<QByteArray>{"", "{}"}));
}

} // namespace
