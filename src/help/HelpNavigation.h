#pragma once

#include <QString>
#include <QStringList>

class HelpStore;

// The help sheet's stack of open articles above its home page, oldest first. Opening an
// article pushes it; the initial article is opened only when the manifest lists it, so
// an unknown id leaves the sheet at its home page.
class HelpNavigation final {
public:
    const QStringList& path() const { return m_path; }
    bool atHome() const { return m_path.isEmpty(); }

    void openArticle(const QString& id) { m_path.append(id); }
    // Leaves the top article; nothing at the home page.
    void back();
    // The path becomes [id] when the store knows the id; otherwise nothing changes.
    void openInitialArticle(const HelpStore& store, const QString& id);

private:
    QStringList m_path;
};
