#pragma once

#include "transcripts/RenduConversation.h"

#include <QAbstractListModel>
#include <QString>
#include <QTimer>
#include <QVariantList>

// An agent's answer as its bubble draws it, one row a section: the answer cut at its fences into
// prose and code pieces, and a long piece cut further at a line feed every `sectionMin`
// characters, so that an answer streaming in changes its last section only and the view lays out
// that section alone, not the whole answer again. The inline marks of a prose piece never cross a
// line feed, so its sections' styled texts put end to end are the piece's. A reasoning's thought,
// shown verbatim, is read `Verbatim`: fences are lines like any other, and it is cut by length
// alone. A new text is taken at once by `changer`, and reaches the view at most once a frame.
class MorceauxReponse : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool avecCode READ avecCode NOTIFY avecCodeChanged)
public:
    enum Role {
        CodeRole = Qt::UserRole + 1,
        TexteRole, // a code or verbatim section's text, as written
        HtmlRole,  // a prose section's styled text
        SuiteRole, // the section goes on with the piece before it: no room between them
        FinRole,   // the last section of its piece
    };
    static constexpr qsizetype sectionMin = 4096;
    static constexpr int frameMs = 16;

    enum class Lecture { Reponse, Verbatim };

    explicit MorceauxReponse(const QString &couleurCode, QObject *parent = nullptr,
                             Lecture lecture = Lecture::Reponse);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool avecCode() const;
    // The answer's text now; the rows follow at the next frame.
    void changer(const QString &texte);
    void setCouleurCode(const QString &couleur);
    // The text held, into the rows now.
    void appliquer();
    // The rows as the view reads them: {code, texte} or {code, html}, with suite and fin.
    QVariantList liste() const;
    // The characters of the sections laid out again since the model was made.
    qint64 caracteresRendus() const { return m_rendus; }
    // The whole piece that the row `rang` is a section of, put on the clipboard: a long code box
    // is copied whole, not its section.
    Q_INVOKABLE void copierMorceau(int rang) const;

signals:
    void avecCodeChanged();

private:
    struct Section {
        RenduConversation::Section morceau;
        QString html;
        bool fin = true;
    };

    void rendre(Section &s);

    QList<Section> m_sections;
    QString m_texte;
    QString m_attente;
    bool m_change = false;
    QString m_couleurCode;
    Lecture m_lecture;
    QTimer m_frame;
    qint64 m_rendus = 0;
};
