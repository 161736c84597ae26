/*
 * Tests the one-time social tip and its pieces. SocialTip keeps a done flag in settings, so the
 * first hint shown wins and no later one appears, even after a restart. offerSocialTip offers the
 * room hint only when some player's name is letters only. SocialTipOffer offers on room changes
 * once the coach is free, and SocialTipBanner shows the current message and dismisses it.
 */
#include "ui/social/SocialTip.h"

#include "SocialFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/social/SocialTipBanner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {
// Only the name is set, since the offer rule reads nothing else.
ScenePC player(const QString& name)
{
    ScenePC pc;
    pc.name = name;
    return pc;
}
} // namespace

// The one-time social tip: its memory, the room's offer rule and the banner.
class TestSocialTip final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void theFirstHintEverIsTheOnlyOne()
    {
        // Temporary settings that can be reopened, so the test can act out an app restart on the
        // same storage.
        TempSettings store;
        {
            SocialTip tip(store.settings());
            tip.show(SocialTip::friendsText());
            // A second hint while one is showing is ignored; the first message stays.
            tip.show(SocialTip::roomText());
            QCOMPARE(tip.message.get(), std::optional(SocialTip::friendsText()));
            // The done flag is written when the hint is first shown, not when it is dismissed.
            QVERIFY(store->value(SocialTip::kDoneKey).toBool());
            tip.dismiss();
            QCOMPARE(tip.message.get(), std::nullopt);
            tip.show(SocialTip::roomText());
            QCOMPARE(tip.message.get(), std::nullopt);
        }
        // A new QSettings on the same store stands in for a restart; the flag persists and blocks
        // the hint.
        const std::unique_ptr<QSettings> restarted = store.reopen();
        SocialTip again(*restarted);
        again.show(SocialTip::roomText());
        QCOMPARE(again.message.get(), std::nullopt);
        // A fresh onboarding run removes the flag, and the hint can show once more.
        restarted->remove(SocialTip::kDoneKey);
        again.show(SocialTip::roomText());
        QCOMPARE(again.message.get(), std::optional(SocialTip::roomText()));
    }

    void onlyLettersOnlyNamesEarnTheOffer_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("offered");
        QTest::newRow("letters") << QStringList {"Mara"} << true;
        QTest::newRow("accent composed") << QStringList {QString::fromUtf8("Élise")} << true;
        // A base letter followed by a combining accent still counts as letters only, the same as
        // the composed form.
        QTest::newRow("accent decomposed") << QStringList {QString::fromUtf8("E\u0301lise")} << true;
        QTest::newRow("selector, space, dot, digit") << QStringList {"2.guard", "Sir Bob", "bob.", "x1"} << false;
        QTest::newRow("apostrophe and hyphen") << QStringList {"O'Neil", "Anne-Marie"} << false;
        // One letters-only name anywhere in the room is enough to earn the offer.
        QTest::newRow("a later letters-only name") << QStringList {"2.guard", "Mara"} << true;
        QTest::newRow("only an empty name") << QStringList {""} << false;
    }
    void onlyLettersOnlyNamesEarnTheOffer()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, offered);
        TempSettings store;
        SocialTip tip(store.settings());
        QList<ScenePC> players;
        for (const QString& name : names)
            players << player(name);
        offerSocialTip(tip, players, false);
        QCOMPARE(tip.message.get().has_value(), offered);
        if (offered)
            QCOMPARE(*tip.message.get(), QStringLiteral("Tap a player's name to greet, befriend, or more"));
    }

    void theRoomOffersOnChangesAndWhenTheCoachIsDone()
    {
        SocialFixture f;
        SocialTip tip(f.settings.settings());
        f.world.otherPlayers = QList<ScenePC> {player("Mara")};
        bool coachActive = true;
        // The coach check is read each time an offer is considered, so flipping the local flag
        // changes later decisions.
        SocialTipOffer offer(f.world, tip, [&coachActive] { return coachActive; });
        // Not on the first appearance: only a change offers.
        QCOMPARE(tip.message.get(), std::nullopt);
        f.world.otherPlayers = QList<ScenePC> {player("Mara"), player("Bob")};
        QCOMPARE(tip.message.get(), std::nullopt); // the coach runs
        coachActive = false;
        // coachFreed retries the offer for the current room, which now succeeds since the coach is
        // no longer active.
        offer.coachFreed();
        QCOMPARE(tip.message.get(), std::optional(SocialTip::roomText()));
    }

    void theBannerShowsTheHintAndDismissesIt()
    {
        SocialFixture f;
        SocialTip tip(f.settings.settings());
        SocialTipBanner banner(tip, f.scheduler);
        banner.resize(460, 48);
        // The banner starts hidden while the tip has no message.
        QVERIFY(banner.isHidden());
        tip.show(SocialTip::roomText());
        QVERIFY(!banner.isHidden());
        QCOMPARE(banner.findChild<QLabel*>("social_tip")->text(), SocialTip::roomText());
        // The label shows the text literally, never as rich text.
        QCOMPARE(banner.findChild<QLabel*>("social_tip")->textFormat(), Qt::PlainText);
        QVERIFY(!screentest::writeScreenshot(&banner, QStringLiteral("social"), QStringLiteral("tip_banner"), 460).isEmpty());
        QVERIFY_ACCESSIBLE(&banner);
        // The dismiss button clears the tip's message and the banner hides in response.
        banner.findChild<QAbstractButton*>("social_tip_dismiss")->click();
        QCOMPARE(tip.message.get(), std::nullopt);
        QVERIFY(banner.isHidden());
    }
};

QTEST_MAIN(TestSocialTip)
#include "TestSocialTip.moc"
