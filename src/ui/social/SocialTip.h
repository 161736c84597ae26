#pragma once

#include "core/Observable.h"

#include <QList>
#include <QString>

#include <optional>

class QSettings;
struct ScenePC;

// The one-time hint that players in the room can be tapped. Whichever screen asks first
// on an installation is shown; every later request, from either screen, is ignored, also
// after the banner is dismissed and after a restart.
class SocialTip final : public ObservableObject {
    Q_OBJECT
public:
    static inline const QString kDoneKey = QStringLiteral("mud_social_tip_done");

    explicit SocialTip(QSettings& store, QObject* parent = nullptr);

    // The instance the room view and the friends panel share, over the user's settings.
    static SocialTip& shared();

    // Absent: no banner.
    Published<std::optional<QString>> message {this, std::nullopt};

    void show(const QString& text);
    void dismiss();

    static QString roomText();
    static QString friendsText();

private:
    QSettings& m_store;
};

// The room view's rule: at the first player whose name is non-empty and letters only
// (accents count), offer the room's hint; nothing while the onboarding coach runs.
void offerSocialTip(SocialTip& tip, const QList<ScenePC>& players, bool coachActive);
