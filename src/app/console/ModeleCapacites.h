#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

class AppState;

// The sections of the capabilities card, kept live while it is shown: a brain coming up, an MCP
// server connecting or a hold folder chosen locks or unlocks a section on the card at once.
class ModeleCapacites : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
public:
    explicit ModeleCapacites(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    QVariantList sections() const { return m_sections; }

    // Works the sections out again from the state; tells the view only when they changed.
    void relire();

signals:
    void appChanged();
    void sectionsChanged();

private:
    QPointer<AppState> m_app;
    QVariantList m_sections;
};
