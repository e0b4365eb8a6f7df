#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace MisesAJour {
// "1.4.2 (87)" with both, "1.4.2" alone, a label saying the program runs from its sources
// without a version.
QString texteVersion(const std::optional<QString> &version, const std::optional<QString> &build);
// This build's: its project version and its commit.
QString texteVersion();
} // namespace MisesAJour

// The updates page: the installed version. Updates come with the system's packages or a new
// checkout, so the page has no feed to ask.
class ModeleMisesAJour : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    using QObject::QObject;
    QString version() const { return MisesAJour::texteVersion(); }
};
