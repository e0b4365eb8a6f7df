#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// A review of the page shown: the element chosen for the next remark, the remarks and the
// text edits made in the page, and the page scripts that choose, mark and edit elements.
struct BrowserReviewTarget {
    QString selector;
    QString label;
    bool operator==(const BrowserReviewTarget &) const = default;
};

struct BrowserReviewNote {
    QUuid id;
    QString url;
    QString selector;
    QString target;
    QString comment;
    bool operator==(const BrowserReviewNote &) const = default;
};

struct BrowserReviewEdit {
    QUuid id;
    QString url;
    QString selector;
    QString target;
    QString before;
    QString after;
    bool operator==(const BrowserReviewEdit &) const = default;
};

namespace BrowserReviewScript {

// Installs the review behaviour in the page; its messages carry `jeton`, the review's own,
// and go out through the channel of our isolated world only.
QString enable(const QString &jeton);
QString disable();
QString mark(const QString &selector, const QString &id);

} // namespace BrowserReviewScript

namespace RevuePrompt {

// The one prompt a live agent receives: the header with the page, the numbered remarks, the
// edits, and the request to apply them.
QString make(const QList<BrowserReviewNote> &notes, const QList<BrowserReviewEdit> &edits,
             const QString &url);

} // namespace RevuePrompt
